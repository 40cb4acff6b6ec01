// The crypto seam on the portable backend.

#include "console/wipe.hpp"
#include "crypto/crypto.hpp"
#include "crypto/portable/argon2.hpp"
#include "crypto/portable/gcm.hpp"

namespace crypto {

// An empty word derives nothing, as with libgcrypt and the web edition's library: the viewer
// takes it for a wrong word like any other.
bool derive_key(const Argon2id& cost, std::string_view word, std::span<std::uint8_t, 32> key) {
    if (word.empty()) {
        wipe(key.data(), key.size());
        return false;
    }
    const std::span password(reinterpret_cast<const std::uint8_t*>(word.data()), word.size());
    return portable::argon2id(cost, password, {}, {}, key, portable::blocks());
}

bool open(std::span<const std::uint8_t, 32> key, std::span<const std::uint8_t, 12> nonce,
          std::span<const std::uint8_t> sealed, std::span<std::uint8_t> plain) {
    return portable::gcm_open(key, nonce, {}, sealed, plain);
}

}  // namespace crypto
