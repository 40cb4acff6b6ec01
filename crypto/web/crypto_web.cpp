// The unlock step's cryptography in the page, awaited through Asyncify. Argon2id is hash-wasm's
// (the page loads its argon2.umd.min.js, which defines hashwasm); AES-256-GCM is the browser's
// WebCrypto where the page is a secure context, and elsewhere (plain http from any name but
// 127.0.0.1) @noble/ciphers', which the page then loads as aes-gcm.js: both give the same bytes.
// The web build seals each page deflated (pagegen --deflate), so an opened page is inflated by
// the browser's DecompressionStream. A tag that does not check out is a wrong word and opens
// nothing; any other failure opens nothing either, and the page says what failed (page.js).
#include "crypto/crypto.hpp"
#include "console/wipe.hpp"

#include <emscripten.h>
#include <string.h>

namespace {

EM_ASYNC_JS(int, page_argon2id,
            (const char* word, int word_size, const std::uint8_t* salt, int salt_size,
             int memory_kib, int passes, int lanes, std::uint8_t* key), {
    const password = HEAPU8.slice(word, word + word_size);
    const page = Module.hilperikkola;
    try {
        if (typeof hashwasm === "undefined") return page.fault("missing", "argon2.umd.min.js");
        const hash = await hashwasm.argon2id({
            password, salt: HEAPU8.slice(salt, salt + salt_size), parallelism: lanes,
            iterations: passes, memorySize: memory_kib, hashLength: 32, outputType: "binary"});
        HEAPU8.set(hash, key);
        hash.fill(0);
        return 1;
    } catch (e) {
        // A browser that cannot give the digest its memory fails inside hash-wasm's WebAssembly.
        const memory = e instanceof RangeError || e instanceof WebAssembly.RuntimeError;
        return page.fault(memory ? "memory" : "failed");
    } finally {
        password.fill(0);
    }
});

EM_ASYNC_JS(int, page_aes_gcm_open,
            (const std::uint8_t* key, const std::uint8_t* nonce, const std::uint8_t* sealed,
             int sealed_size, std::uint8_t* plain, int plain_size), {
    const raw = HEAPU8.slice(key, key + 32);
    const page = Module.hilperikkola;
    let deflated = null;
    try {
        if (typeof DecompressionStream === "undefined") return page.fault("old");
        const iv = HEAPU8.slice(nonce, nonce + 12);
        const data = HEAPU8.slice(sealed, sealed + sealed_size);
        const subtle = globalThis.crypto && globalThis.crypto.subtle;
        try {
            if (subtle) {
                const aes = await subtle.importKey("raw", raw, "AES-GCM", false, ["decrypt"]);
                deflated = new Uint8Array(await subtle.decrypt({name: "AES-GCM", iv}, aes, data));
            } else {
                if (!await page.script("aes-gcm.js") || typeof nobleAes === "undefined")
                    return page.fault("missing", "aes-gcm.js");
                deflated = nobleAes.gcm(raw, iv).decrypt(data);
            }
        } catch (e) {
            return 0;
        }
        const stream = new Blob([deflated]).stream().pipeThrough(new DecompressionStream("deflate-raw"));
        const text = new Uint8Array(await new Response(stream).arrayBuffer());
        const whole = text.length === plain_size;
        if (whole) HEAPU8.set(text, plain);
        text.fill(0);
        return whole ? 1 : page.fault("damaged");
    } catch (e) {
        return page.fault("damaged");
    } finally {
        raw.fill(0);
        if (deflated) deflated.fill(0);
    }
});

}  // namespace

namespace crypto {

// hash-wasm refuses an empty word, which is a wrong word like any other.
bool derive_key(const Argon2id& cost, std::string_view word, std::span<std::uint8_t, 32> key) {
    const bool ok = !word.empty() &&
                    page_argon2id(word.data(), static_cast<int>(word.size()), cost.salt.data(),
                                  static_cast<int>(cost.salt.size()),
                                  static_cast<int>(cost.memory_kib), static_cast<int>(cost.passes),
                                  static_cast<int>(cost.lanes), key.data()) == 1;
    if (!ok) ::wipe(key.data(), key.size());
    return ok;
}

bool open(std::span<const std::uint8_t, 32> key, std::span<const std::uint8_t, 12> nonce,
          std::span<const std::uint8_t> sealed, std::span<std::uint8_t> plain) {
    const bool ok = sealed.size() >= tag_size &&
                    page_aes_gcm_open(key.data(), nonce.data(), sealed.data(),
                                      static_cast<int>(sealed.size()), plain.data(),
                                      static_cast<int>(plain.size())) == 1;
    if (!ok) ::wipe(plain.data(), plain.size());
    return ok;
}

}  // namespace crypto
