#pragma once

#include "crypto/crypto.hpp"
#include "crypto/portable/blocks.hpp"

#include <cstdint>
#include <span>
#include <string_view>

namespace crypto::portable {

// Argon2id, version 0x13 (RFC 9106), of `password` with `cost` and the optional secret and
// associated data, into `tag` (4 bytes or more), the memory in `memory`. False when the cost is
// not one Argon2 allows or `memory` could not reserve its blocks; `tag` is wiped then.
bool argon2id(const Argon2id& cost, std::span<const std::uint8_t> password,
              std::span<const std::uint8_t> secret, std::span<const std::uint8_t> associated,
              std::span<std::uint8_t> tag, Blocks& memory);

// The unlock step's key: Argon2id of `word` with `cost` and no secret or associated data, in
// `memory`. An empty word derives nothing, as with the other backends: the viewer takes it for a
// wrong word like any other.
bool derive_key(const Argon2id& cost, std::string_view word, std::span<std::uint8_t, 32> key,
                Blocks& memory);

}  // namespace crypto::portable
