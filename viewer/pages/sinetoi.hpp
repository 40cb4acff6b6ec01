#pragma once

#include "viewer/pages/sivut.hpp"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The upper half sealed, as the build writes it into the program.
struct Sinetointi {
    std::array<Sinetoity, 26> sivut;
    std::vector<std::uint8_t> tavut;
};

// What is sealed of a page: its text, or (the web edition's format, which the page opens with
// the browser's DecompressionStream) the text's raw deflate, since ciphertext does not compress
// on the way to the browser.
enum class Packing { plain, deflate };

// Seals the texts of pages A to Z under `avain` with AES-256-GCM (libgcrypt, at build time).
// Nothing if a library fails.
std::optional<Sinetointi> sinetoi(std::span<const std::uint8_t, 32> avain,
                                  std::span<const std::string, 26> tekstit,
                                  Packing packing = Packing::plain);
