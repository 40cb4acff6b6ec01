#pragma once

#include <cstdint>
#include <span>

namespace crypto::portable {

// AES-256-GCM decryption as crypto::open, but with an IV of any length and associated data,
// as the known answers of the mode come.
bool gcm_open(std::span<const std::uint8_t, 32> key, std::span<const std::uint8_t> iv,
              std::span<const std::uint8_t> associated, std::span<const std::uint8_t> sealed,
              std::span<std::uint8_t> plain);

}  // namespace crypto::portable
