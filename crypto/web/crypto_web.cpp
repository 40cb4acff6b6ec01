// The unlock step's cryptography in the page. Argon2id is the portable backend's, compiled into
// the program (crypto/portable/); AES-256-GCM, awaited through Asyncify, is the browser's
// WebCrypto where the page is a secure context, and elsewhere (plain http from any name but
// 127.0.0.1) @noble/ciphers', which the page then loads as aes-gcm.js: both give the same bytes.
// The web build seals the upper half as one deflated message (pagegen --deflate), inflated by
// the browser's DecompressionStream. A tag that does not check out is a wrong word and opens
// nothing; any other failure opens nothing either, and the page says what failed (page.js).
#include "crypto/crypto.hpp"
#include "console/wipe.hpp"
#include "crypto/portable/argon2.hpp"
#include "crypto/portable/heap_blocks.hpp"

#include <emscripten.h>

namespace {

EM_JS(void, page_short_of_memory, (), { Module.hilperikkola.fault("memory"); });

// Argon2's memory on the program's heap, which grows for it; when the browser will not grow it,
// the page says so.
class DigestMemory final : public crypto::portable::HeapBlocks {
public:
    bool reserve(std::uint32_t count) override {
        const bool reserved = HeapBlocks::reserve(count);
        if (!reserved) page_short_of_memory();
        return reserved;
    }
};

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

bool derive_key(const Argon2id& cost, std::string_view word, std::span<std::uint8_t, 32> key) {
    DigestMemory memory;
    return portable::derive_key(cost, word, key, memory);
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
