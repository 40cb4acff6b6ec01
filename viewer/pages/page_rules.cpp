/*
 * Turns a page from UTF-8 into code page 437 and collects breaches of the layout rules with their
 * line numbers. check_page decodes one character at a time, to_page_byte decides whether it may
 * stand on a page, and describe words the refusal. An error doesn't end the pass, so one run can
 * report several; refused characters are left out of the converted text, which is whole only when
 * there are no errors.
 */
#include "viewer/pages/page_rules.hpp"

#include "console/cp437.hpp"

#include <cstdio>
#include <optional>

namespace pages {
namespace {

// The only bytes above ASCII a page may use: ä å Ä ö Ö.
constexpr std::string_view finnish_letters = "\x84\x86\x8E\x94\x99";

std::optional<unsigned char> to_page_byte(char32_t code) {
    if (code == '%' || code == 0x7F) return std::nullopt;
    if (code == '\n' || (code >= 0x20 && code < 0x7F)) return static_cast<unsigned char>(code);
    const int byte = cp437::from_unicode(code);
    // Having a place in code page 437 is not enough: ä becomes 0x84 and passes, é becomes 0x82 and
    // is refused.
    if (byte >= 0x80 && finnish_letters.find(static_cast<char>(byte)) != std::string_view::npos)
        return static_cast<unsigned char>(byte);
    return std::nullopt;
}

std::string unicode_name(char32_t code) {
    // Room for the longest case: "U+", eight hex digits and the zero byte make 11.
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
    std::string text = "'";
    text += as_written;
    return text + "' (" + unicode_name(code) + ")";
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
        const utf8::Decoded d = utf8::decode(rest);
        if (d.size == 0) {
            fail(line, "column " + std::to_string(column + 1) + ": malformed UTF-8");
            // Dropping a single byte keeps the loop moving and lets decoding resume at the next
            // one; each dropped byte counts as a column.
            rest.remove_prefix(1);
            ++column;
            trailing_space = false;
            continue;
        }
        const std::string_view as_written = rest.substr(0, d.size);
        rest.remove_prefix(d.size);

        const std::optional<unsigned char> byte = to_page_byte(d.code);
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
            // Testing for exactly 3 reports a longer run once, at its third line feed.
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
    // No line feed closes the last line, so it is checked here.
    end_line();

    if (utf8.empty()) fail(1, "the page is empty");
    if (!utf8.empty() && utf8.back() == '\n')
        fail(line - 1, "a line feed after the last line");
    if (line > max_lines) fail(line, std::to_string(line) + " lines, more than " + std::to_string(max_lines));
    return page;
}

}  // namespace pages
