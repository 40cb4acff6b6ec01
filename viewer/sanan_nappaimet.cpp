// The prompt's rule for a word, for the tools that make and check digests: a file of its own, so
// that a program that only types words (the DOS edition, which counts its bytes) links none of it.
#include "viewer/salasana.hpp"

#include "console/cp437.hpp"
#include "console/utf8.hpp"

std::optional<std::string_view> sanan_nappaimet(std::string_view utf8, Nappaimet& nappaimet,
                                                char32_t* virhe) {
    std::size_t koko = 0;
    while (!utf8.empty()) {
        const utf8::Decoded d = utf8::decode(utf8);
        const int byte = d.size == 0 ? -1 : cp437::from_unicode(d.code);
        if (byte < 0x20 || byte == 0x7F) {
            if (virhe) *virhe = d.size == 0 ? 0xFFFD : d.code;
            return std::nullopt;
        }
        if (koko == nappaimet.size()) return std::nullopt;
        nappaimet[koko++] = static_cast<char>(byte);
        utf8.remove_prefix(d.size);
    }
    if (koko == 0) return std::nullopt;
    return std::string_view(nappaimet.data(), koko);
}
