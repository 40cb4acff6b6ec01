/*
 * Converts text between UTF-8 and the locale's 8-bit charset through a pair of iconv descriptors.
 * The constructor finds the charset and opens both; where there is none to convert, they stay
 * `none`. Both conversions use their descriptor unchecked, so call them only when `converts()` is
 * true. Input that iconv rejects is replaced and skipped, and the loop resumes after it.
 */
#include "unix/charset.hpp"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <langinfo.h>
#include <string>

namespace {

// The locale's charset when it is an 8-bit one other than ASCII; empty otherwise. The program
// itself keeps the C locale.
std::string eight_bit_charset() {
    std::string name;
    if (std::setlocale(LC_CTYPE, "") != nullptr) {
        const std::string codeset = nl_langinfo(CODESET);
        if (MB_CUR_MAX == 1 && codeset != "ANSI_X3.4-1968") name = codeset;
    }
    // `codeset` is a copy because this call may overwrite the string nl_langinfo returned.
    std::setlocale(LC_CTYPE, "C");
    return name;
}

bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

Charset::Charset() {
    const std::string name = eight_bit_charset();
    if (name.empty()) return;
    to_utf8_ = iconv_open("UTF-8", name.c_str());
    from_utf8_ = iconv_open((name + "//TRANSLIT").c_str(), "UTF-8");
    // Both or neither: `converts()` looks at one descriptor only, and the destructor then closes
    // the two.
    if (to_utf8_ == none || from_utf8_ == none) {
        if (to_utf8_ != none) iconv_close(to_utf8_);
        if (from_utf8_ != none) iconv_close(from_utf8_);
        to_utf8_ = from_utf8_ = none;
    }
}

Charset::~Charset() {
    if (converts()) {
        iconv_close(to_utf8_);
        iconv_close(from_utf8_);
    }
}

std::size_t Charset::to_utf8(const char* in, std::size_t size, char* out) {
    char* source = const_cast<char*>(in);
    char* target = out;
    std::size_t left = size, room = size * growth;
    while (left > 0) {
        if (iconv(to_utf8_, &source, &left, &target, &room) != static_cast<std::size_t>(-1))
            break;
        if (errno != EILSEQ && errno != EINVAL) break;
        // Three bytes, just the `growth` share of the one byte skipped, so `room` cannot run
        // short: 2 bytes in give 6 of room, enough for two replacements.
        constexpr std::string_view replacement = "\xEF\xBF\xBD";
        target = std::copy(replacement.begin(), replacement.end(), target);
        room -= replacement.size();
        ++source;
        --left;
    }
    return static_cast<std::size_t>(target - out);
}

std::string Charset::from_utf8(std::string_view utf8) {
    std::string out(utf8.size() + 16, '\0');
    char* source = const_cast<char*>(utf8.data());
    std::size_t left = utf8.size(), done = 0;
    while (left > 0) {
        char* target = out.data() + done;
        std::size_t room = out.size() - done;
        const std::size_t result = iconv(from_utf8_, &source, &left, &target, &room);
        // Kept as an offset, since a resize may move the buffer and leave `target` dangling.
        done = static_cast<std::size_t>(target - out.data());
        if (result != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) {  // a transliteration longer than its character
            out.resize(out.size() * 2);
        } else if (errno == EILSEQ || errno == EINVAL) {
            if (done == out.size()) out.resize(out.size() * 2);
            out[done++] = '?';
            // Skips the whole character, so that a refused E2 82 AC gives one question mark, not
            // three.
            do {
                ++source;
                --left;
            } while (left > 0 && continuation(*source));
        } else {
            break;
        }
    }
    out.resize(done);
    return out;
}
