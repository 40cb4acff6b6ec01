#pragma once

// Argon2's memory on the heap, for native programs and tests.

#include "console/wipe.hpp"
#include "crypto/portable/blocks.hpp"

#include <memory>
#include <new>

namespace crypto::portable {

class HeapBlocks : public Blocks {
public:
    HeapBlocks() = default;
    HeapBlocks(const HeapBlocks&) = delete;
    HeapBlocks& operator=(const HeapBlocks&) = delete;
    virtual ~HeapBlocks() { give_back(); }

    bool reserve(std::uint32_t count) override {
        give_back();
        blocks_.reset(new (std::nothrow) Block[count]);
        count_ = blocks_ ? count : 0;
        return blocks_ != nullptr;
    }

    void load(std::uint32_t index, Block& block) override { block = blocks_[index]; }
    void store(std::uint32_t index, const Block& block) override { blocks_[index] = block; }
    void release() override { give_back(); }

private:
    void give_back() {
        wipe(blocks_.get(), sizeof(Block) * count_);
        blocks_.reset();
        count_ = 0;
    }

    std::unique_ptr<Block[]> blocks_;
    std::uint32_t count_ = 0;
};

}  // namespace crypto::portable
