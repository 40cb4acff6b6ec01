#include "viewer/salasana.hpp"

#include "console/wipe.hpp"

#include <array>
#include <string_view>

// libgcrypt refuses to derive from an empty word, which is a wrong word like any other.
bool avaa(const char* arvaus, const Sinetoidut& sinetoidut) {
    std::array<std::uint8_t, 32> avain;
    const bool auki = crypto::derive_key(sinetoidut.cost, std::string_view(arvaus), avain) &&
                      avaa_sivut(avain, sinetoidut);
    wipe(avain.data(), avain.size());
    return auki;
}

bool avaa(const char* arvaus) { return avaa(arvaus, sinetoidut()); }
