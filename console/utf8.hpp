#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// UTF-8, the encoding of everything outside the screen model: encoding one character, decoding
// one from the front of a text, and telling how far a sequence cut off so far can still go.
namespace utf8 {

// One character's bytes, up to four.
struct Encoded {
    std::array<char, 4> bytes{};
    unsigned char size = 0;
    constexpr operator std::string_view() const { return {bytes.data(), size}; }
};

constexpr Encoded encode(char32_t code) {
    Encoded out;
    const auto put = [&out](unsigned value) { out.bytes[out.size++] = static_cast<char>(value); };
    if (code < 0x80) {
        put(code);
    } else if (code < 0x800) {
        put(0xC0 | (code >> 6));
        put(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        put(0xE0 | (code >> 12));
        put(0x80 | ((code >> 6) & 0x3F));
        put(0x80 | (code & 0x3F));
    } else {
        put(0xF0 | (code >> 18));
        put(0x80 | ((code >> 12) & 0x3F));
        put(0x80 | ((code >> 6) & 0x3F));
        put(0x80 | (code & 0x3F));
    }
    return out;
}

// The bytes of the sequence that `lead` starts; 1 for ASCII and for a byte that starts none.
constexpr std::size_t length(unsigned char lead) {
    return lead >= 0xF5 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 1;
}

// True when `byte`, at `index` in the sequence that `lead` starts, can continue it: where the
// second byte would make the sequence too long a form, a surrogate or past U+10FFFF, it cannot.
constexpr bool continues(unsigned char lead, std::size_t index, unsigned char byte) {
    unsigned char low = 0x80, high = 0xBF;
    if (index == 1) {
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    }
    return byte >= low && byte <= high;
}

struct Decoded {
    char32_t code;
    std::size_t size;  // bytes taken; 0 when the front of the text is not valid UTF-8
};

// Reads one character from the front of a text that is not empty.
constexpr Decoded decode(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t size = length(lead);
    if (size == 1) return lead < 0x80 ? Decoded{lead, 1} : Decoded{0, 0};
    if (text.size() < size) return {0, 0};
    char32_t code = lead & (0x3F >> (size - 1));
    for (std::size_t i = 1; i < size; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if (!continues(lead, i, next)) return {0, 0};
        code = (code << 6) | (next & 0x3F);
    }
    return {code, size};
}

// True when the whole text is well-formed UTF-8.
constexpr bool valid(std::string_view text) {
    while (!text.empty()) {
        const Decoded d = decode(text);
        if (d.size == 0) return false;
        text.remove_prefix(d.size);
    }
    return true;
}

}  // namespace utf8
