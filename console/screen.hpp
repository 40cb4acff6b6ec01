#pragma once

#include "console/colour.hpp"
#include "console/language.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

// The text screen: 80 x 25 cells of a code page 437 byte and a colour attribute, one cursor and
// the current attribute, with the two ways of writing that the console offers.
struct Cell {
    unsigned char ch = ' ';
    unsigned char attr = attribute_of(Colour::light_grey);

    Colour foreground() const { return ::foreground(attr); }
    Colour background() const { return ::background(attr); }
    bool blinks() const { return ::blinks(attr); }
    // Shows nothing but its background: a space, or a byte the text screen draws as one.
    bool blank() const { return ch == ' ' || ch == 0x00 || ch == 0xFF; }

    friend bool operator==(Cell, Cell) = default;
};

// The part of the screen that a display of a given size shows, and where the cursor is on it.
// A display of 80 x 25 or more shows the whole screen at the top left, the rest blank. A row or
// two short, it shows the rows around the cursor where those hold every row that is not blank,
// and else leaves out blank rows instead, the ones nearest the cursor first (below it before
// above), so that nothing written is lost; failing that, the rows around the cursor. A narrower
// display shows the left columns. One smaller than 80 x 24 (Viewport::least_columns and
// least_rows) gives its bottom row to a note of its size and the size needed (window_note), and
// the rows above it to the screen by the same rule.
struct Viewport {
    static constexpr int least_columns = 80;
    static constexpr int least_rows = 24;

    int rows;     // rows and columns of the screen shown
    int columns;
    std::array<signed char, 25> row;  // the screen row on each of the display's first `rows`
    int cursor_row, cursor_col;       // on the display
    bool note;                        // the display's bottom row is the note

    // The rows shown are one block, which scrolls as the screen does.
    bool contiguous() const { return rows == 0 || row[rows - 1] - row[0] == rows - 1; }
    friend bool operator==(const Viewport&, const Viewport&) = default;
};

// The note on a display of `columns` x `rows` that is too small, in ASCII, written into `room`.
std::string_view window_note(Language language, int columns, int rows, std::span<char, 64> room);

class Screen {
public:
    static constexpr int width = 80;
    static constexpr int height = 25;
    static constexpr unsigned char startup_attribute = attribute_of(Colour::light_grey);

    Screen();

    const Cell& at(int row, int col) const { return cells_[row * width + col]; }
    int row() const { return row_; }  // 0-based
    int col() const { return col_; }
    unsigned char attribute() const { return attribute_; }
    Viewport viewport(int columns, int rows) const;
    // Shows nothing: every cell of the row a blank on black.
    bool blank_row(int row) const;

    void clrscr();
    // The foreground and blink of the current attribute; the background stays.
    void textcolor(Colour colour, bool blink = false);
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
    // The most bells a screen sounds for one look at the model: a burst of them is one alarm.
    static constexpr std::uint64_t most_bells_shown = 8;
    // The bells to sound for those rung since the count stood at `heard`.
    std::uint64_t bells_since(std::uint64_t heard) const;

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
