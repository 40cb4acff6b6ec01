#pragma once

#include <cstddef>
#include <iconv.h>
#include <string>
#include <string_view>

// The character set the locale names, where it is an 8-bit one (ISO-8859-1, ISO-8859-15, KOI8-R
// and the like): keys are turned into UTF-8 as they come in and text into the charset as it goes
// out. Anywhere else nothing is converted and UTF-8 passes as it is, in the C and POSIX locales
// too, since terminals today are UTF-8 even where LANG is unset.
class Charset {
public:
    Charset();
    ~Charset();
    Charset(const Charset&) = delete;
    Charset& operator=(const Charset&) = delete;

    bool converts() const { return from_utf8_ != none; }

    // The most bytes of UTF-8 that one byte of the charset becomes.
    static constexpr std::size_t growth = 3;
    // Writes the UTF-8 of `size` bytes into `out`, which has room for `size * growth`; returns
    // how much it wrote. A byte the charset leaves undefined becomes U+FFFD.
    std::size_t to_utf8(const char* in, std::size_t size, char* out);
    // The text in the charset; what it lacks becomes the nearest it has, or a question mark.
    std::string from_utf8(std::string_view utf8);

private:
    static inline const auto none = reinterpret_cast<iconv_t>(-1);
    iconv_t to_utf8_ = none;
    iconv_t from_utf8_ = none;
};
