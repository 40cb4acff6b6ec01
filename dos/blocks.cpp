#include "crypto/portable/blocks.hpp"

#include "dos/far.hpp"
#include "dos/memory.hpp"
#include "dos/video.hpp"

// Argon2's memory in memory from DOS, a block copied in and out at a time.
namespace {

class DosBlocks final : public crypto::portable::Blocks {
public:
    bool reserve(std::uint32_t count) override {
        return memory_.reserve(count * sizeof(crypto::portable::Block));
    }
    void load(std::uint32_t index, crypto::portable::Block& block) override {
        dos::copy_in(at(index), &block, sizeof block);
    }
    void store(std::uint32_t index, const crypto::portable::Block& block) override {
        dos::copy_out(&block, at(index), sizeof block);
    }
    void release() override { memory_.release(); }
    // The derivation takes seconds on a PC of DOS's day: a quarter turn every 32 blocks.
    void progress(std::uint32_t done, std::uint32_t) override {
        if (done % 32 == 0) video::spin(done / 32);
    }

private:
    dos::Far at(std::uint32_t index) const {
        return memory_.at(index * sizeof(crypto::portable::Block));
    }
    dos::Memory memory_;
};

}  // namespace

crypto::portable::Blocks& crypto::portable::blocks() {
    static DosBlocks dos_blocks;
    return dos_blocks;
}
