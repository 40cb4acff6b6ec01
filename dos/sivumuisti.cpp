#include "viewer/pages/sivumuisti.hpp"

#include "console/wipe.hpp"
#include "crypto/crypto.hpp"
#include "dos/far.hpp"
#include "dos/memory.hpp"

#include <array>

// The pages beyond the near segment: the build's page data in the far data of the image (the
// catalogue puts it there, dos/CMakeLists.txt), the opened half in memory from DOS. The page asked
// for, sealed or not, is copied into one near buffer.
namespace {

std::array<std::uint8_t, sivumuisti::pisin_sivu + crypto::tag_size> sivu{};
dos::Memory avatut;

std::span<const std::uint8_t> lue_sivu(dos::Far from, std::size_t koko) {
    if (koko > sivu.size()) return {};
    dos::copy_in(from, sivu.data(), koko);
    return std::span(sivu).first(koko);
}

}  // namespace

std::span<const std::uint8_t> sivumuisti::lue(std::span<const std::uint8_t> rakennetut) {
    return lue_sivu(dos::image_far(rakennetut.data()), rakennetut.size());
}

bool sivumuisti::varaa(std::size_t koko) { return avatut.reserve(koko); }

void sivumuisti::kirjoita(std::size_t alku, std::span<const std::uint8_t> teksti) {
    dos::copy_out(teksti.data(), avatut.at(alku), teksti.size());
}

std::span<const std::uint8_t> sivumuisti::lue_avattu(std::size_t alku, std::size_t koko) {
    return lue_sivu(avatut.at(alku), koko);
}

void sivumuisti::vapauta() {
    avatut.release();
    wipe(sivu.data(), sivu.size());
}
