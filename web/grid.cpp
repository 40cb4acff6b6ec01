#include "grid.hpp"

#include "cp437.hpp"
#include "screen.hpp"

namespace grid {

namespace {

bool is_blank(unsigned char ch) { return ch == ' ' || ch == 0x00 || ch == 0xFF; }
int foreground(unsigned char attr) { return attr & 0x0F; }
int background(unsigned char attr) { return (attr >> 4) & 0x07; }
bool blinks(unsigned char attr) { return (attr & 0x80) != 0; }

// A blank shows only its background, so it may join a run of any foreground.
bool joins(Cell cell, unsigned char run) {
    if (background(cell.attr) != background(run)) return false;
    return is_blank(cell.ch) || (foreground(cell.attr) == foreground(run) && blinks(cell.attr) == blinks(run));
}

void open_span(std::string& out, unsigned char attr) {
    out += "<span class=\"f";
    out += std::to_string(foreground(attr));
    if (background(attr) != 0) out += " b" + std::to_string(background(attr));
    if (blinks(attr)) out += " k";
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
    int end = Screen::width;
    while (end > 0) {
        const Cell last = screen.at(row, end - 1);
        if ((last.ch != ' ' && last.ch != 0x00) || background(last.attr) != 0) break;
        --end;
    }
    std::string out;
    for (int col = 0; col < end;) {
        // A run takes its colours from its first cell that shows a glyph.
        unsigned char attr = screen.at(row, col).attr;
        for (int next = col; next < end; ++next) {
            const Cell cell = screen.at(row, next);
            if (background(cell.attr) != background(attr)) break;
            if (!is_blank(cell.ch)) {
                attr = cell.attr;
                break;
            }
        }
        open_span(out, attr);
        while (col < end && joins(screen.at(row, col), attr)) append_glyph(out, screen.at(row, col++).ch);
        out += "</span>";
    }
    return out;
}

}  // namespace grid
