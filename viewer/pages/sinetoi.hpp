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

// What is sealed of a page instead of its text, if anything: the web edition seals each text's
// raw deflate (pagegen --deflate), since ciphertext does not compress on the way to the browser.
// Nothing if it fails.
using Pack = std::optional<std::string> (*)(const std::string& text);

// Seals the texts of pages A to Z, or what `pack` makes of each, under `avain` with AES-256-GCM
// (libgcrypt, at build time). Nothing if a library fails.
std::optional<Sinetointi> sinetoi(std::span<const std::uint8_t, 32> avain,
                                  std::span<const std::string, 26> tekstit, Pack pack = nullptr);
