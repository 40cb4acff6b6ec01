#pragma once

// Byte orders: Blake2b and Argon2 read and write little-endian words, AES and GCM big-endian ones.

#include <bit>
#include <cstdint>

namespace crypto::portable {

// Every machine the program runs on stores words little-endian, so Blake2b's and Argon2's words
// are copied to and from bytes as they lie.
static_assert(std::endian::native == std::endian::little);

[[gnu::always_inline]] inline std::uint32_t load_be32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

[[gnu::always_inline]] inline void store_be32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}

inline void store_be64(std::uint8_t* p, std::uint64_t v) {
    store_be32(p, static_cast<std::uint32_t>(v >> 32));
    store_be32(p + 4, static_cast<std::uint32_t>(v));
}

}  // namespace crypto::portable
