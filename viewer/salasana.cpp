#include "salasana.hpp"

#include <array>
#include <cstring>

// libgcrypt refuses to derive from an empty word, which is a wrong word like any other.
bool avaa(const char* arvaus, const Lukitut& lukitut) {
    std::array<std::uint8_t, 32> avain;
    const bool auki = crypto::derive_key(lukitut.hinta, {arvaus, std::strlen(arvaus)}, avain) &&
                      avaa_sivut(avain, lukitut);
    crypto::wipe(avain.data(), avain.size());
    return auki;
}

bool avaa(const char* arvaus) { return avaa(arvaus, lukitut()); }
