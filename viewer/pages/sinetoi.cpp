#include "viewer/pages/sinetoi.hpp"

#include "crypto/gcrypt/gcrypt_ready.hpp"

#include <algorithm>

namespace {

using Nonce = std::array<std::uint8_t, 12>;

// The nonce is the first 12 bytes of HMAC-SHA256(key, label || bytes) rather than random or a
// counter: two builds of one source then give the same program bit for bit, which a reproducible
// package needs, and a nonce still never serves two different messages under one key, since
// another label (a page's letter, or '*' for the whole half) or other bytes give another nonce.
// Equal nonces mean equal messages, and all they tell is that.
std::optional<Nonce> nonce_for(std::span<const std::uint8_t, 32> key, char label,
                               const std::string& bytes) {
    gcry_md_hd_t mac = nullptr;
    if (gcry_md_open(&mac, GCRY_MD_SHA256, GCRY_MD_FLAG_HMAC)) return std::nullopt;
    std::optional<Nonce> nonce;
    if (!gcry_md_setkey(mac, key.data(), key.size())) {
        gcry_md_write(mac, &label, 1);
        gcry_md_write(mac, bytes.data(), bytes.size());
        if (const unsigned char* digest = gcry_md_read(mac, GCRY_MD_SHA256)) {
            nonce.emplace();
            std::copy_n(digest, nonce->size(), nonce->begin());
        }
    }
    gcry_md_close(mac);
    return nonce;
}

bool encrypt(std::span<const std::uint8_t, 32> key, const Nonce& nonce, const std::string& text,
             std::uint8_t* out) {
    gcry_cipher_hd_t cipher = nullptr;
    if (gcry_cipher_open(&cipher, GCRY_CIPHER_AES256, GCRY_CIPHER_MODE_GCM, 0)) return false;
    const bool ok = !gcry_cipher_setkey(cipher, key.data(), key.size()) &&
                    !gcry_cipher_setiv(cipher, nonce.data(), nonce.size()) &&
                    !gcry_cipher_final(cipher) &&
                    !gcry_cipher_encrypt(cipher, out, text.size(), text.data(), text.size()) &&
                    !gcry_cipher_gettag(cipher, out + text.size(), crypto::tag_size);
    gcry_cipher_close(cipher);
    return ok;
}

// Seals `bytes` (`koko` bytes when opened) as the next message of `out`.
bool seal(std::span<const std::uint8_t, 32> key, char label, const std::string& bytes,
          std::size_t koko, Sinetointi& out) {
    const auto nonce = nonce_for(key, label, bytes);
    if (!nonce) return false;
    const std::size_t alku = out.tavut.size();
    out.tavut.resize(alku + bytes.size() + crypto::tag_size);
    if (!encrypt(key, *nonce, bytes, out.tavut.data() + alku)) return false;
    out.viestit.push_back({*nonce, static_cast<std::uint32_t>(alku),
                           static_cast<std::uint32_t>(koko),
                           static_cast<std::uint32_t>(bytes.size())});
    return true;
}

}  // namespace

std::optional<Sinetointi> sinetoi(std::span<const std::uint8_t, 32> avain,
                                  std::span<const std::string, 26> tekstit, Pack pack) {
    gcrypt_ready();
    Sinetointi out;
    std::string half;  // the texts, each followed by a zero byte, as they open
    for (std::size_t i = 0; i < tekstit.size(); ++i) {
        out.sivut[i] = {static_cast<std::uint32_t>(half.size()),
                        static_cast<std::uint32_t>(tekstit[i].size())};
        const std::string page = tekstit[i] + '\0';
        if (!pack && !seal(avain, static_cast<char>('A' + i), page, page.size(), out))
            return std::nullopt;
        half += page;
    }
    if (pack) {
        const std::optional<std::string> packed = pack(half);
        if (!packed || !seal(avain, '*', *packed, half.size(), out)) return std::nullopt;
    }
    return out;
}
