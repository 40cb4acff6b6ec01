#pragma once

// The portable backend of the unlock step: Argon2id (RFC 9106), Blake2b (RFC 7693) and
// AES-256-GCM in plain, freestanding C++, for an edition that has neither libgcrypt nor a
// browser, above all MS-DOS. It uses no heap, no exceptions, no floating point and no library
// beyond header-only standard headers and memcpy/memset, so it compiles for real-mode DOS
// (crypto/portable/CMakeLists.txt checks that in every build that can).
//
// Argon2's memory goes through Blocks because in real-mode DOS the program's code, data and
// stack share one 64 KiB segment: the hundreds of KiB that a derivation fills must live in memory
// that DOS allocates elsewhere and that C++ reaches only through small copy helpers. The edition
// owns that memory; the derivation keeps four blocks of its own (4 KiB) and loads and stores the
// rest one block at a time.

#include <cstdint>

namespace crypto::portable {

inline constexpr unsigned block_words = 128;

// One 1 KiB block of Argon2's memory.
struct Block {
    std::uint64_t words[block_words];
};

// Argon2's memory, owned by the edition. A derivation calls reserve once, then loads and stores
// blocks by index below the count reserved (it loads none it has not stored), then calls release
// once on every way out, also when reserve failed.
class Blocks {
public:
    // False when there is not enough memory for `count` blocks.
    virtual bool reserve(std::uint32_t count) = 0;
    virtual void load(std::uint32_t index, Block& block) = 0;
    virtual void store(std::uint32_t index, const Block& block) = 0;
    // Wipes the memory and gives it back.
    virtual void release() = 0;
    // Called after each block stored, `done` of `total`, to show a sign of work.
    virtual void progress(std::uint32_t /*done*/, std::uint32_t /*total*/) {}

protected:
    ~Blocks() = default;
};

// The memory that crypto::derive_key uses; defined by the edition (heap_blocks.cpp natively).
Blocks& blocks();

}  // namespace crypto::portable
