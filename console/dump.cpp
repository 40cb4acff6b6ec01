/*
 * Writes a screen out as text, a line for each row: one dump gives the glyphs in UTF-8, the other
 * the colours as hex digits.
 */
#include "console/dump.hpp"

#include "console/cp437.hpp"
#include "console/screen.hpp"

std::string dump_text(const Screen& screen) {
    std::string out;
    for (int row = 0; row < Screen::height; ++row) {
        std::string line;
        for (int col = 0; col < Screen::width; ++col) line += cp437::utf8(screen.at(row, col).ch);
        // On an all-blank row npos + 1 wraps to 0, so the line empties but its newline stays.
        line.erase(line.find_last_not_of(' ') + 1);
        out += line + '\n';
    }
    return out;
}

std::string dump_colours(const Screen& screen) {
    constexpr char hex[] = "0123456789abcdef";
    std::string out;
    for (int row = 0; row < Screen::height; ++row) {
        for (int col = 0; col < Screen::width; ++col) {
            const Cell cell = screen.at(row, col);
            out += cell.blank() ? '.' : hex[number(cell.foreground())];
            // White on blue gives "f/1", so such cells take three characters and columns shift.
            if (cell.background() != Colour::black)
                out += std::string("/") + hex[number(cell.background())];
        }
        out += '\n';
    }
    return out;
}
