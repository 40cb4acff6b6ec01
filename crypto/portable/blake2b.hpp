#pragma once

// Blake2b (RFC 7693) without a key: the hash that Argon2 is built on.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace crypto::portable {

class Blake2b {
public:
    static constexpr std::size_t most_digest_bytes = 64;

    // A digest of 1 to 64 bytes.
    explicit Blake2b(std::size_t digest_bytes);
    ~Blake2b();
    Blake2b(const Blake2b&) = delete;
    Blake2b& operator=(const Blake2b&) = delete;

    void update(std::span<const std::uint8_t> data);
    // Argon2 writes lengths and parameters as 32-bit little-endian numbers.
    void update_le32(std::uint32_t value);
    // Writes the digest_bytes bytes of the digest; the object is done with then.
    void final(std::span<std::uint8_t> digest);

private:
    static constexpr std::size_t block_bytes = 128;
    void compress(bool last);

    std::array<std::uint64_t, 8> state_;
    std::array<std::uint64_t, 16> block_{};  // the bytes waiting, as the words compress reads
    std::array<std::uint64_t, 16> work_;     // compress's, here so that it is wiped once
    std::uint64_t counted_ = 0;              // bytes compressed so far
    std::size_t filled_ = 0;                 // bytes waiting in block_
    std::size_t digest_bytes_;
};

}  // namespace crypto::portable
