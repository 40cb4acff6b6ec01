#pragma once

// The cryptography of the unlock step, one backend per folder beside this file, chosen by the
// edition: gcrypt/ (libgcrypt) on Linux and Windows, web/ through the page's JavaScript,
// portable/ (plain C++) for DOS. Nothing here may name a platform's or a library's headers.
// Whatever held a key or a text is wiped by its owner with wipe() of console/wipe.hpp.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace crypto {

// The cost and salt of the build's digest.
struct Argon2id {
    std::uint32_t memory_kib, passes, lanes;
    std::span<const std::uint8_t> salt;
};

// Argon2id of `word` with `cost`, 32 bytes into `key`; false if the library failed.
bool derive_key(const Argon2id& cost, std::string_view word, std::span<std::uint8_t, 32> key);

// The bytes of the AES-256-GCM tag that follows each ciphertext.
inline constexpr std::size_t tag_size = 16;

// AES-256-GCM: decrypts `sealed` (ciphertext followed by its tag) into the whole of `plain`
// (sealed.size() - tag_size bytes; in the web edition, which seals the half deflated, the inflated
// text's); true only when the tag checks out; on false, `plain` is wiped.
bool open(std::span<const std::uint8_t, 32> key, std::span<const std::uint8_t, 12> nonce,
          std::span<const std::uint8_t> sealed, std::span<std::uint8_t> plain);

}  // namespace crypto
