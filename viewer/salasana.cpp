/*
 * Turns the typed word into UTF-8, derives a key from it and tries that key on the upper half; an
 * overlong word, a failed derivation and a failed opening all give the same false.
 */
#include "viewer/salasana.hpp"

#include "console/console.hpp"
#include "console/cp437.hpp"
#include "console/wipe.hpp"

#include <array>
#include <string_view>

std::optional<std::string_view> utf8_sana(std::string_view arvaus, Utf8Sana& sana) {
    // This bound keeps the writes below inside sana, which has three bytes for each key.
    if (arvaus.size() > Console::longest_word) return std::nullopt;
    std::size_t koko = 0;
    for (const char& c : arvaus) {
        const auto byte = static_cast<unsigned char>(c);
        const std::string_view tavut = byte < 0x80 ? std::string_view(&c, 1) : cp437::utf8(byte);
        for (const char t : tavut) sana[koko++] = t;
    }
    return std::string_view(sana.data(), koko);
}

// libgcrypt refuses to derive from an empty word, which is a wrong word like any other.
bool avaa(const char* arvaus, const Sinetoidut& sinetoidut) {
    Utf8Sana sana;
    std::array<std::uint8_t, 32> avain;
    const auto utf8 = utf8_sana(arvaus, sana);
    const bool auki = utf8 && crypto::derive_key(sinetoidut.cost, *utf8, avain) &&
                      avaa_sivut(avain, sinetoidut);
    // The wipe waits until here because utf8 points into sana.
    wipe(sana.data(), sana.size());
    wipe(avain.data(), avain.size());
    return auki;
}

bool avaa(const char* arvaus) { return avaa(arvaus, sinetoidut()); }
