#pragma once

// Argon2's memory on the heap, for native programs, tests and the browser.

#include "console/wipe.hpp"
#include "crypto/portable/blocks.hpp"

#include <cstdint>
#include <cstdlib>

namespace crypto::portable {

// calloc rather than new: built without exceptions (the web edition), a failed new stops the
// program where a reservation should only fail.
class HeapBlocks : public Blocks {
public:
    HeapBlocks() = default;
    HeapBlocks(const HeapBlocks&) = delete;
    HeapBlocks& operator=(const HeapBlocks&) = delete;
    virtual ~HeapBlocks() { give_back(); }

    bool reserve(std::uint32_t count) override {
        give_back();
        // calloc checks count * sizeof(Block) for overflow itself.
        blocks_ = static_cast<Block*>(std::calloc(count, sizeof(Block)));
        count_ = blocks_ ? count : 0;
        return blocks_ != nullptr;
    }

    void load(std::uint32_t index, Block& block) override { block = blocks_[index]; }
    void store(std::uint32_t index, const Block& block) override { blocks_[index] = block; }
    void release() override { give_back(); }

private:
    void give_back() {
        if (blocks_) {
            wipe(blocks_, sizeof(Block) * count_);
            std::free(blocks_);
        }
        blocks_ = nullptr;
        count_ = 0;
    }

    Block* blocks_ = nullptr;
    std::uint32_t count_ = 0;
};

}  // namespace crypto::portable
