// The unlock step's cryptography in the page: Argon2id by hash-wasm (the page loads its
// argon2.umd.min.js, which defines hashwasm) and AES-256-GCM by the browser's WebCrypto, both
// awaited through Asyncify. Any failure of either, a missing library included, opens nothing.
#include "crypto/crypto.hpp"
#include "console/wipe.hpp"

#include <emscripten.h>
#include <string.h>

namespace {

EM_ASYNC_JS(int, page_argon2id,
            (const char* word, int word_size, const std::uint8_t* salt, int salt_size,
             int memory_kib, int passes, int lanes, std::uint8_t* key), {
    const password = HEAPU8.slice(word, word + word_size);
    try {
        const hash = await hashwasm.argon2id({
            password, salt: HEAPU8.slice(salt, salt + salt_size), parallelism: lanes,
            iterations: passes, memorySize: memory_kib, hashLength: 32, outputType: "binary"});
        HEAPU8.set(hash, key);
        hash.fill(0);
        return 1;
    } catch (e) {
        return 0;
    } finally {
        password.fill(0);
    }
});

EM_ASYNC_JS(int, page_aes_gcm_open,
            (const std::uint8_t* key, const std::uint8_t* nonce, const std::uint8_t* sealed,
             int sealed_size, std::uint8_t* plain), {
    const raw = HEAPU8.slice(key, key + 32);
    try {
        const subtle = globalThis.crypto.subtle;
        const aes = await subtle.importKey("raw", raw, "AES-GCM", false, ["decrypt"]);
        const text = new Uint8Array(await subtle.decrypt(
            {name: "AES-GCM", iv: HEAPU8.slice(nonce, nonce + 12), tagLength: 128}, aes,
            HEAPU8.slice(sealed, sealed + sealed_size)));
        HEAPU8.set(text, plain);
        text.fill(0);
        return 1;
    } catch (e) {
        return 0;
    } finally {
        raw.fill(0);
    }
});

}  // namespace

namespace crypto {

bool derive_key(const Argon2id& cost, std::string_view word, std::span<std::uint8_t, 32> key) {
    const bool ok = page_argon2id(word.data(), static_cast<int>(word.size()), cost.salt.data(),
                                  static_cast<int>(cost.salt.size()),
                                  static_cast<int>(cost.memory_kib), static_cast<int>(cost.passes),
                                  static_cast<int>(cost.lanes), key.data()) == 1;
    if (!ok) ::wipe(key.data(), key.size());
    return ok;
}

bool open(std::span<const std::uint8_t, 32> key, std::span<const std::uint8_t, 12> nonce,
          std::span<const std::uint8_t> sealed, std::span<std::uint8_t> plain) {
    const bool ok = sealed.size() >= tag_size && plain.size() == sealed.size() - tag_size &&
                    page_aes_gcm_open(key.data(), nonce.data(), sealed.data(),
                                      static_cast<int>(sealed.size()), plain.data()) == 1;
    if (!ok) ::wipe(plain.data(), plain.size());
    return ok;
}

}  // namespace crypto
