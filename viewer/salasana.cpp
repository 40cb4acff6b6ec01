#include "salasana.hpp"

#include <crypt.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

bool crypt_character(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '.' || c == '/';
}

// Compares without stopping at the first difference, so the time tells nothing of where it is.
bool same_in_constant_time(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

}  // namespace

bool kelvollinen_tiiviste(std::string_view salasana) {
    constexpr std::string_view prefix = "$y$";
    if (!salasana.starts_with(prefix)) return false;
    std::vector<std::string_view> fields;
    for (std::string_view rest = salasana.substr(prefix.size());;) {
        const std::size_t end = rest.find('$');
        fields.push_back(rest.substr(0, end));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    const auto well_formed = [](std::string_view f) {
        return !f.empty() && std::ranges::all_of(f, crypt_character);
    };
    return fields.size() == 3 && fields[2].size() == 43 && std::ranges::all_of(fields, well_formed);
}

bool avaa(std::string_view salasana, const char* arvaus) {
    if (!kelvollinen_tiiviste(salasana)) return false;
    const std::string setting(salasana);
    const auto work = std::make_unique<crypt_data>();
    const char* digest = crypt_rn(arvaus, setting.c_str(), work.get(), sizeof *work);
    const bool match = digest != nullptr && same_in_constant_time(digest, salasana);
    explicit_bzero(work.get(), sizeof *work);
    return match;
}
