#include "crypto/portable/blocks.hpp"

#include "dos/far.hpp"
#include "dos/memory.hpp"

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
