#pragma once

#include "crypto/crypto.hpp"
#include "crypto/portable/blocks.hpp"

#include <cstdint>
#include <span>

namespace crypto::portable {

// Argon2id, version 0x13 (RFC 9106), of `password` with `cost` and the optional secret and
// associated data, into `tag` (4 bytes or more), the memory in `memory`. False when the cost is
// not one Argon2 allows or `memory` could not reserve its blocks; `tag` is wiped then.
bool argon2id(const Argon2id& cost, std::span<const std::uint8_t> password,
              std::span<const std::uint8_t> secret, std::span<const std::uint8_t> associated,
              std::span<std::uint8_t> tag, Blocks& memory);

}  // namespace crypto::portable
