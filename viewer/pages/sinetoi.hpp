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

// Seals the texts of pages A to Z under `avain` with AES-256-GCM (libgcrypt, at build time).
// Nothing if the library fails.
std::optional<Sinetointi> sinetoi(std::span<const std::uint8_t, 32> avain,
                                  std::span<const std::string, 26> tekstit);
