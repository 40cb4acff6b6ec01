#include "sivut.hpp"

#include <array>

namespace {

constexpr std::array<std::string_view, 52> pages{
#include "sivut_data.inc"
};

}  // namespace

std::optional<std::string_view> sivut(char merkki) {
    if (merkki >= 'a' && merkki <= 'z') return pages[merkki - 'a'];
    if (merkki >= 'A' && merkki <= 'Z') return pages[26 + (merkki - 'A')];
    return std::nullopt;
}
