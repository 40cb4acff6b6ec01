/*
 * Turns one row of the screen model into HTML. It finds the last column that shows anything, then
 * walks the row up to there, opening a span for each run of cells that can share colours and
 * adding their glyphs as escaped UTF-8.
 */
#include "web/grid.hpp"

#include "console/cp437.hpp"
#include "console/screen.hpp"

namespace grid {

namespace {

// A blank shows only its background, so it may join a run of any foreground.
bool joins(Cell cell, Cell run) {
    if (cell.background() != run.background()) return false;
    return cell.blank() || (cell.foreground() == run.foreground() && cell.blinks() == run.blinks());
}

void open_span(std::string& out, Cell run) {
    // The foreground class is always written, the others only when they differ from black and
    // steady: light red on blue gives "f12 b1".
    out += "<span class=\"f" + std::to_string(number(run.foreground()));
    if (run.background() != Colour::black) out += " b" + std::to_string(number(run.background()));
    if (run.blinks()) out += " k";
    out += "\">";
}

void append_glyph(std::string& out, unsigned char ch) {
    switch (ch) {
    case '&': out += "&amp;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    default: out += cp437::utf8(ch); break;
    }
}

}  // namespace

std::string row_html(const Screen& screen, int row) {
    // A blank on a coloured background is visible, so it ends the trimming.
    int end = Screen::width;
    while (end > 0) {
        const Cell last = screen.at(row, end - 1);
        if ((last.ch != ' ' && last.ch != 0x00) || last.background() != Colour::black) break;
        --end;
    }
    std::string out;
    for (int col = 0; col < end;) {
        // A run takes its colours from its first cell that shows a glyph.
        Cell run = screen.at(row, col);
        // Blanks before a red X on the same background thus join its span instead of getting their
        // own.
        for (int next = col; next < end; ++next) {
            const Cell cell = screen.at(row, next);
            if (cell.background() != run.background()) break;
            if (!cell.blank()) {
                run = cell;
                break;
            }
        }
        // The cell at col always joins this run, so each round moves on by at least one column.
        open_span(out, run);
        while (col < end && joins(screen.at(row, col), run)) append_glyph(out, screen.at(row, col++).ch);
        out += "</span>";
    }
    return out;
}

}  // namespace grid
