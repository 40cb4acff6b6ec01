/*
 * Derives the key and decrypts with authentication through libgcrypt. Both functions have the
 * library initialised first, chain its calls so that the first error code stops the rest, and
 * close their handle before reporting the result.
 */
#include "crypto/crypto.hpp"
#include "console/wipe.hpp"
#include "crypto/gcrypt/gcrypt_ready.hpp"

namespace crypto {

bool derive_key(const Argon2id& cost, std::string_view word, std::span<std::uint8_t, 32> key) {
    gcrypt_ready();
    // libgcrypt takes these by position: tag length, passes, memory, lanes, which is not the order
    // of the fields in Argon2id.
    unsigned long parameters[4] = {static_cast<unsigned long>(key.size()), cost.passes,
                                   cost.memory_kib, cost.lanes};
    gcry_kdf_hd_t kdf = nullptr;
    if (gcry_kdf_open(&kdf, GCRY_KDF_ARGON2, GCRY_KDF_ARGON2ID, parameters, 4, word.data(),
                      word.size(), cost.salt.data(), cost.salt.size(), nullptr, 0, nullptr, 0))
        return false;
    const bool ok = !gcry_kdf_compute(kdf, nullptr) && !gcry_kdf_final(kdf, key.size(), key.data());
    gcry_kdf_close(kdf);
    if (!ok) ::wipe(key.data(), key.size());
    return ok;
}

bool open(std::span<const std::uint8_t, 32> key, std::span<const std::uint8_t, 12> nonce,
          std::span<const std::uint8_t> sealed, std::span<std::uint8_t> plain) {
    gcrypt_ready();
    gcry_cipher_hd_t cipher = nullptr;
    // Tested before anything else, since with `sealed` shorter than the tag the subtraction would
    // wrap. 48 sealed bytes need a `plain` of exactly 32.
    const bool sizes_fit = sealed.size() >= tag_size && plain.size() == sealed.size() - tag_size;
    // checktag compares in constant time.
    const bool ok = sizes_fit &&
                    !gcry_cipher_open(&cipher, GCRY_CIPHER_AES256, GCRY_CIPHER_MODE_GCM, 0) &&
                    !gcry_cipher_setkey(cipher, key.data(), key.size()) &&
                    !gcry_cipher_setiv(cipher, nonce.data(), nonce.size()) &&
                    !gcry_cipher_final(cipher) &&
                    !gcry_cipher_decrypt(cipher, plain.data(), plain.size(), sealed.data(),
                                         plain.size()) &&
                    !gcry_cipher_checktag(cipher, sealed.data() + plain.size(), tag_size);
    gcry_cipher_close(cipher);
    // Decryption writes `plain` before the tag is checked, so a wrong key leaves unauthenticated
    // bytes there.
    if (!ok) ::wipe(plain.data(), plain.size());
    return ok;
}


}  // namespace crypto
