#include "page_rules.hpp"

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace pages {
namespace {

struct Letter {
    char32_t unicode;
    unsigned char cp437;
};

// The only bytes above ASCII a page may use.
constexpr std::array<Letter, 5> finnish_letters{{
    {U'ä', 0x84}, {U'å', 0x86}, {U'Ä', 0x8E}, {U'ö', 0x94}, {U'Ö', 0x99},
}};

struct Decoded {
    char32_t code;
    int length;  // bytes consumed; 0 for a malformed sequence
};

// Reads one UTF-8 sequence from the front of `s` (which is not empty).
Decoded decode(std::string_view s) {
    const auto lead = static_cast<unsigned char>(s[0]);
    if (lead < 0x80) return {lead, 1};
    const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || static_cast<int>(s.size()) < length) return {0, 0};
    char32_t code = lead & (0x3F >> (length - 1));
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(s[i]);
        if ((next & 0xC0) != 0x80) return {0, 0};
        code = (code << 6) | (next & 0x3F);
    }
    constexpr std::array<char32_t, 5> smallest{0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return {0, 0};
    return {code, length};
}

std::optional<unsigned char> to_cp437(char32_t code) {
    if (code >= 0x20 && code <= 0x7E && code != '%') return static_cast<unsigned char>(code);
    if (code == '\n') return '\n';
    for (const Letter& l : finnish_letters)
        if (l.unicode == code) return l.cp437;
    return std::nullopt;
}

std::string unicode_name(char32_t code) {
    char name[12];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code));
    return name;
}

std::string describe(char32_t code, std::string_view as_written) {
    switch (code) {
    case '\t': return "a tab";
    case '\r': return "a carriage return";
    case '%': return "a percent sign";
    default: break;
    }
    if (code < 0x20 || code == 0x7F) return "control character " + unicode_name(code);
    return "'" + std::string(as_written) + "' (" + unicode_name(code) + ")";
}

}  // namespace

CheckedPage check_page(std::string_view utf8) {
    CheckedPage page;
    auto fail = [&](int line, std::string message) {
        page.errors.push_back({line, std::move(message)});
    };

    int line = 1;
    int column = 0;
    int line_feeds_in_a_row = 0;
    bool trailing_space = false;
    auto end_line = [&] {
        if (column > max_columns)
            fail(line, std::to_string(column) + " columns, more than " + std::to_string(max_columns));
        if (trailing_space) fail(line, "trailing space");
    };

    for (std::string_view rest = utf8; !rest.empty();) {
        const Decoded d = decode(rest);
        if (d.length == 0) {
            fail(line, "column " + std::to_string(column + 1) + ": malformed UTF-8");
            rest.remove_prefix(1);
            continue;
        }
        const std::string_view as_written = rest.substr(0, d.length);
        rest.remove_prefix(d.length);

        const std::optional<unsigned char> byte = to_cp437(d.code);
        if (!byte) {
            fail(line, "column " + std::to_string(column + 1) + ": " + describe(d.code, as_written) +
                           " is not allowed on a page");
            ++column;
            trailing_space = false;
            continue;
        }
        page.cp437 += static_cast<char>(*byte);

        if (*byte == '\n') {
            end_line();
            if (++line_feeds_in_a_row == 3) fail(line, "three line feeds in a row");
            ++line;
            column = 0;
            trailing_space = false;
        } else {
            line_feeds_in_a_row = 0;
            ++column;
            trailing_space = *byte == ' ';
        }
    }
    end_line();

    if (utf8.empty()) fail(1, "the page is empty");
    if (!utf8.empty() && utf8.back() == '\n')
        fail(line - 1, "a line feed after the last line");
    if (line > max_lines) fail(line, std::to_string(line) + " lines, more than " + std::to_string(max_lines));
    return page;
}

}  // namespace pages
