#include "console/screen.hpp"

#include <algorithm>

Screen::Screen() { cells_.fill(Cell{' ', attribute_}); }

void Screen::clrscr() {
    cells_.fill(Cell{' ', attribute_});
    row_ = col_ = 0;
    ++clears_;
}

void Screen::textcolor(Colour colour, bool blink) {
    attribute_ = attribute_of(colour, ::background(attribute_), blink);
}

std::uint64_t Screen::bells_since(std::uint64_t heard) const {
    return std::min(bells_ - heard, most_bells_shown);
}

void Screen::put_direct(unsigned char byte) {
    switch (byte) {
    case '\a': ++bells_; break;                        // bell: sound, no move
    case '\b': if (col_ > 0) --col_; break;            // backspace: left, not past column 1
    case '\n': line_feed(attribute_); break;           // line feed: straight down
    case '\r': col_ = 0; break;                        // carriage return: column 1
    default: glyph(byte, true); break;
    }
}

void Screen::put_stream(unsigned char byte) {
    switch (byte) {
    case '\a': ++bells_; break;                                  // bell
    case '\b': if (col_ > 0) --col_; break;                      // backspace
    case '\n': col_ = 0; line_feed(at(row_, 0).attr); break;     // line feed: CR LF
    case '\r': col_ = 0; break;                                  // carriage return
    case '\t': do glyph(' ', false); while (col_ % 8 != 0); break;  // tab: to the next stop of 8
    default: glyph(byte, false); break;
    }
}

void Screen::move_to(int row, int col) {
    row_ = row;
    col_ = col;
}

void Screen::blank(int row, int col, int count) {
    for (int i = row * width + col; count > 0 && i < width * height; ++i, --count)
        cells_[i].ch = ' ';
}

// Writes a glyph at the cursor and wraps at once past the last column, as the text screen does.
void Screen::glyph(unsigned char byte, bool own_attribute) {
    Cell& c = cell(row_, col_);
    c.ch = byte;
    if (own_attribute) c.attr = attribute_;
    if (++col_ == width) {
        col_ = 0;
        line_feed(own_attribute ? attribute_ : c.attr);
    }
}

void Screen::line_feed(unsigned char fill) {
    if (row_ + 1 < height)
        ++row_;
    else
        scroll(fill);
}

// Moves every row up by one; the new bottom row is blank in `fill`.
void Screen::scroll(unsigned char fill) {
    for (int i = 0; i < width * (height - 1); ++i) cells_[i] = cells_[i + width];
    for (int col = 0; col < width; ++col) cell(height - 1, col) = Cell{' ', fill};
    ++scrolls_;
}
