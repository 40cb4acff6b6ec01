#include "viewer/pages/sivumuisti.hpp"

#include "console/wipe.hpp"

#include <algorithm>
#include <array>

// The pages in the program's own memory: the build's data is read where it is, and the opened
// half has a buffer of room for 26 pages of the greatest size.
namespace {

std::array<std::uint8_t, 26 * sivumuisti::pisin_sivu> avatut{};

}  // namespace

std::span<const std::uint8_t> sivumuisti::lue(std::span<const std::uint8_t> rakennetut) {
    return rakennetut;
}

bool sivumuisti::varaa(std::size_t koko) { return koko <= avatut.size(); }

void sivumuisti::kirjoita(std::size_t alku, std::span<const std::uint8_t> teksti) {
    std::copy(teksti.begin(), teksti.end(), avatut.begin() + static_cast<std::ptrdiff_t>(alku));
}

std::span<const std::uint8_t> sivumuisti::lue_avattu(std::size_t alku, std::size_t koko) {
    return std::span(avatut).subspan(alku, koko);
}

void sivumuisti::vapauta() { wipe(avatut.data(), avatut.size()); }
