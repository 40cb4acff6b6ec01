#pragma once

#include "viewer/pages/sivut.hpp"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The upper half sealed, as the build writes it into the program.
struct Sinetointi {
    std::vector<Sinetoity> viestit;
    std::vector<std::uint8_t> tavut;
    std::array<Paikka, 26> sivut;
};

// What is sealed of the whole half instead of its bytes, if anything: the web edition seals their
// raw deflate (pagegen --deflate), since ciphertext does not compress on the way to the browser
// and the pages deflate best together. Nothing if it fails.
using Pack = std::optional<std::string> (*)(const std::string& bytes);

// Seals the texts of pages A to Z under `avain` with AES-256-GCM (libgcrypt, at build time): a
// page per message, so that an edition can open one page at a time; or with `pack`, the whole
// half as one message of what `pack` makes of it. Nothing if a library fails.
std::optional<Sinetointi> sinetoi(std::span<const std::uint8_t, 32> avain,
                                  std::span<const std::string, 26> tekstit, Pack pack = nullptr);
