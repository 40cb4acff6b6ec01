#include "viewer/salasana.hpp"

#include "console/console.hpp"
#include "console/cp437.hpp"
#include "console/wipe.hpp"

#include <array>
#include <string_view>

namespace {

// A glyph of code page 437 takes at most three bytes in UTF-8.
using Utf8Sana = std::array<char, Console::longest_word * 3>;

// The word as Argon2id takes it: its UTF-8 form, as a digest made anywhere else (the argon2
// command, the digest tool) takes the same word, whatever the charset it was typed in. The keys
// come in code page 437, ASCII as itself. A word longer than getpass reads is none.
std::optional<std::string_view> utf8_sana(const char* arvaus, Utf8Sana& sana) {
    std::size_t koko = 0, merkit = 0;
    for (const char* c = arvaus; *c != '\0'; ++c) {
        if (++merkit > Console::longest_word) return std::nullopt;
        const auto byte = static_cast<unsigned char>(*c);
        const std::string_view tavut = byte < 0x80 ? std::string_view(c, 1) : cp437::utf8(byte);
        for (const char t : tavut) sana[koko++] = t;
    }
    return std::string_view(sana.data(), koko);
}

}  // namespace

// libgcrypt refuses to derive from an empty word, which is a wrong word like any other.
bool avaa(const char* arvaus, const Sinetoidut& sinetoidut) {
    Utf8Sana sana;
    std::array<std::uint8_t, 32> avain;
    const auto utf8 = utf8_sana(arvaus, sana);
    const bool auki = utf8 && crypto::derive_key(sinetoidut.cost, *utf8, avain) &&
                      avaa_sivut(avain, sinetoidut);
    wipe(sana.data(), sana.size());
    wipe(avain.data(), avain.size());
    return auki;
}

bool avaa(const char* arvaus) { return avaa(arvaus, sinetoidut()); }
