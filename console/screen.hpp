#pragma once

#include <array>
#include <cstdint>

// The text screen: 80 x 25 cells of a code page 437 byte and a colour attribute, one cursor and
// the current attribute, with the two ways of writing that the console offers.
struct Cell {
    unsigned char ch = ' ';
    unsigned char attr = 0x07;  // bits 0-3 foreground, 4-6 background, 7 blink
    friend bool operator==(Cell, Cell) = default;
};

class Screen {
public:
    static constexpr int width = 80;
    static constexpr int height = 25;
    static constexpr unsigned char startup_attribute = 0x07;  // light grey on black

    Screen();

    const Cell& at(int row, int col) const { return cells_[row * width + col]; }
    int row() const { return row_; }  // 0-based
    int col() const { return col_; }
    unsigned char attribute() const { return attribute_; }

    void clrscr();
    void textcolor(int colour);
    // Console-direct write: the glyph takes the current attribute; a line feed goes straight down.
    void put_direct(unsigned char byte);
    // Standard-stream write: the glyph keeps its cell's attribute; a line feed starts a new line.
    void put_stream(unsigned char byte);

    // For the line editor: place the cursor, and blank cells without moving it.
    void move_to(int row, int col);
    void blank(int row, int col, int count);

    // Running totals, so that each observer can tell what happened since it last looked.
    std::uint64_t clears() const { return clears_; }
    std::uint64_t scrolls() const { return scrolls_; }
    std::uint64_t bells() const { return bells_; }

private:
    Cell& cell(int row, int col) { return cells_[row * width + col]; }
    void glyph(unsigned char byte, bool own_attribute);
    void line_feed(unsigned char fill);
    void scroll(unsigned char fill);

    std::array<Cell, width * height> cells_;
    int row_ = 0;
    int col_ = 0;
    unsigned char attribute_ = startup_attribute;
    std::uint64_t clears_ = 0;
    std::uint64_t scrolls_ = 0;
    std::uint64_t bells_ = 0;
};
