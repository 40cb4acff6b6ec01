#pragma once

#include <array>
#include <cstdint>

// The 16 colours of the text screen, by their DOS numbers, and what an attribute byte holds:
// bits 0-3 the foreground, 4-6 the background (one of the first eight), 7 blink.
enum class Colour : std::uint8_t {
    black, blue, green, cyan, red, magenta, brown, light_grey,
    dark_grey, light_blue, light_green, light_cyan, light_red, light_magenta, yellow, white,
};

constexpr Colour foreground(std::uint8_t attr) { return static_cast<Colour>(attr & 0x0F); }
constexpr Colour background(std::uint8_t attr) { return static_cast<Colour>((attr >> 4) & 0x07); }
constexpr bool blinks(std::uint8_t attr) { return (attr & 0x80) != 0; }

constexpr std::uint8_t attribute_of(Colour fg, Colour bg = Colour::black, bool blink = false) {
    return static_cast<std::uint8_t>(static_cast<int>(fg) | (static_cast<int>(bg) & 7) << 4 |
                                     (blink ? 0x80 : 0));
}

constexpr int number(Colour colour) { return static_cast<int>(colour); }

// The colour's number among an ANSI terminal's 16 (SGR 30-37 and 90-97 for the foreground):
// DOS orders its colours blue, green, cyan, red...; ANSI orders them red, green, yellow, blue...
constexpr int ansi_number(Colour colour) {
    constexpr std::array<int, 8> order{0, 4, 2, 6, 1, 5, 3, 7};
    return order[number(colour) & 7] + (number(colour) & 8);
}

// The text-mode colours of the VGA, for screens that are drawn in RGB.
struct Rgb {
    std::uint8_t red, green, blue;
};
inline constexpr std::array<Rgb, 16> vga_palette{{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};
constexpr Rgb rgb(Colour colour) { return vga_palette[number(colour)]; }
