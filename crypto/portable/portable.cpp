// The crypto seam on the portable backend.

#include "crypto/crypto.hpp"
#include "crypto/portable/argon2.hpp"
#include "crypto/portable/gcm.hpp"

namespace crypto {

bool derive_key(const Argon2id& cost, std::string_view word, std::span<std::uint8_t, 32> key) {
    // Calls share the edition's one store, so two derivations must not overlap.
    return portable::derive_key(cost, word, key, portable::blocks());
}

bool open(std::span<const std::uint8_t, 32> key, std::span<const std::uint8_t, 12> nonce,
          std::span<const std::uint8_t> sealed, std::span<std::uint8_t> plain) {
    // No associated data; the 12-byte nonce, with a 32-bit 1 appended, is the first counter block
    // unhashed.
    return portable::gcm_open(key, nonce, {}, sealed, plain);
}

}  // namespace crypto
