// Draws the program's screens for the README: runs scripted sessions on the scripted console and
// writes the screen at the moment each one waits for keys nobody has typed yet, as an SVG picture.
//
//   screenshot DIR      writes DIR/banner.svg and DIR/page.svg
//
// The pictures come from the screen model itself, cell by cell, so the same program gives the
// same bytes every time.

#include "console/console.hpp"
#include "console/cp437.hpp"
#include "viewer/hilperikkola.hpp"
#include "viewer/salasana.hpp"
#include "console/screen.hpp"
#include "console/scripted_io.hpp"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Picture {
    const char* file;
    ScriptedIo::Script script;
};

// The banner at the unlock prompt, and page k with the re-prompt, the same at either level.
const std::array<Picture, 2> pictures{{
    {"banner.svg", {}},
    {"page.svg", {.keyboard = {"\r"}, .standard_input = "k\r"}},
}};

// The screen a user sees once the script's keys are used up.
Screen idle_screen(const ScriptedIo::Script& script) {
    ScriptedIo scripted(script);
    std::vector<Screen> screens;
    scripted.on_present = [&](const Screen& screen) { screens.push_back(screen); };
    {
        Console console(scripted);
        hilperikkola(console, avaa);
    }
    return screens.at(scripted.first_idle.value_or(screens.size() - 1));
}

// A colour of the VGA's text mode as SVG writes it: "#AA5500".
std::string hex(Colour colour) {
    constexpr char digits[] = "0123456789ABCDEF";
    std::string out = "#";
    const Rgb c = rgb(colour);
    for (const int part : {c.red, c.green, c.blue}) {
        out += digits[part >> 4];
        out += digits[part & 0xF];
    }
    return out;
}

constexpr int cell_width = 10;
constexpr int cell_height = 20;
constexpr int margin = 10;
constexpr int baseline = 15;  // from the top of a cell
constexpr int font_size = 16;

int cell_x(int col) { return margin + col * cell_width; }
int cell_y(int row) { return margin + row * cell_height; }

void append_escaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c; break;
        }
    }
}

std::string rect(int x, int y, int width, int height, Colour colour) {
    return "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
           std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" fill=\"" + hex(colour) +
           "\"/>\n";
}

// One row's cells `from`..`to` (exclusive) as a text element, each glyph placed at its own cell.
std::string text_run(const Screen& screen, int row, int from, int to) {
    std::string xs, glyphs;
    for (int col = from; col < to; ++col) {
        if (col > from) xs += ' ';
        xs += std::to_string(cell_x(col));
        const Cell cell = screen.at(row, col);
        append_escaped(glyphs, cell.blank() ? std::string_view(" ") : cp437::utf8(cell.ch));
    }
    return "<text x=\"" + xs + "\" y=\"" + std::to_string(cell_y(row) + baseline) + "\" fill=\"" +
           hex(screen.at(row, from).foreground()) + "\">" + glyphs + "</text>\n";
}

// A row's backgrounds other than black, one rectangle for each stretch of one colour.
std::string row_backgrounds(const Screen& screen, int row) {
    std::string out;
    for (int col = 0; col < Screen::width;) {
        const Colour bg = screen.at(row, col).background();
        int end = col + 1;
        while (end < Screen::width && screen.at(row, end).background() == bg) ++end;
        if (bg != Colour::black)
            out += rect(cell_x(col), cell_y(row), (end - col) * cell_width, cell_height, bg);
        col = end;
    }
    return out;
}

// A row's glyphs: each run from a non-blank cell to the last non-blank cell of the same colour
// before one of another colour, blanks inside it included.
std::string row_text(const Screen& screen, int row) {
    std::string out;
    for (int col = 0; col < Screen::width;) {
        const Cell first = screen.at(row, col);
        if (first.blank()) {
            ++col;
            continue;
        }
        int end = col + 1;
        for (int next = end; next < Screen::width; ++next) {
            const Cell cell = screen.at(row, next);
            if (cell.blank()) continue;
            if (cell.foreground() != first.foreground()) break;
            end = next + 1;
        }
        out += text_run(screen, row, col, end);
        col = end;
    }
    return out;
}

// The whole screen: black, the backgrounds, the glyphs, and the underline cursor of the text mode
// in its cell's colour.
std::string svg(const Screen& screen) {
    const int width = 2 * margin + Screen::width * cell_width;
    const int height = 2 * margin + Screen::height * cell_height;
    std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) +
                      "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " +
                      std::to_string(width) + " " + std::to_string(height) +
                      "\" font-family=\"monospace\" font-size=\"" + std::to_string(font_size) +
                      "\" xml:space=\"preserve\">\n";
    out += rect(0, 0, width, height, Colour::black);
    for (int row = 0; row < Screen::height; ++row) out += row_backgrounds(screen, row);
    for (int row = 0; row < Screen::height; ++row) out += row_text(screen, row);
    const Cell under = screen.at(screen.row(), screen.col());
    out += rect(cell_x(screen.col()), cell_y(screen.row()) + cell_height - 3, cell_width, 2,
                under.foreground());
    out += "</svg>\n";
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: screenshot DIR   (writes DIR/banner.svg and DIR/page.svg)\n", stderr);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    for (const Picture& picture : pictures) {
        const std::filesystem::path path = dir / picture.file;
        std::ofstream file(path, std::ios::binary);
        file << svg(idle_screen(picture.script));
        file.close();
        if (!file) {
            std::fprintf(stderr, "screenshot: cannot write %s\n", path.c_str());
            return 1;
        }
    }
}
