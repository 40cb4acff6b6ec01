#include "console/screen.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string_view>

namespace {

void direct(Screen& s, std::string_view text) {
    for (const char c : text) s.put_direct(static_cast<unsigned char>(c));
}

void stream(Screen& s, std::string_view text) {
    for (const char c : text) s.put_stream(static_cast<unsigned char>(c));
}

std::string row_text(const Screen& s, int row) {
    std::string text;
    for (int col = 0; col < Screen::width; ++col) text += static_cast<char>(s.at(row, col).ch);
    return text.erase(text.find_last_not_of(' ') + 1);
}

TEST(Screen, BellAndTwentyOneDirectLineFeedsPutTheNextGlyphOnRow22) {
    Screen s;
    s.clrscr();
    direct(s, "\a" + std::string(21, '\n') + "X");
    EXPECT_EQ(s.bells(), 1u);
    EXPECT_EQ(s.at(21, 0).ch, 'X');
    EXPECT_EQ(s.row(), 21);
    EXPECT_EQ(s.col(), 1);
}

TEST(Screen, DirectLineFeedKeepsTheColumnStreamLineFeedReturns) {
    Screen s;
    direct(s, std::string(34, '-'));
    direct(s, "\n");
    EXPECT_EQ(s.row(), 1);
    EXPECT_EQ(s.col(), 34);  // column 35
    stream(s, "\n\n");
    EXPECT_EQ(s.row(), 3);
    EXPECT_EQ(s.col(), 0);
}

TEST(Screen, EightyColumnLineThenLineFeedLeavesAnEmptyRow) {
    for (const bool console_direct : {false, true}) {
        Screen s;
        const std::string line(80, 'x');
        console_direct ? direct(s, line) : stream(s, line);
        EXPECT_EQ(s.row(), 1) << console_direct;  // wrapped at once
        EXPECT_EQ(s.col(), 0);
        stream(s, "\nY");
        EXPECT_EQ(row_text(s, 1), "");
        EXPECT_EQ(row_text(s, 2), "Y");
    }
}

TEST(Screen, ScrollsPastTheLastRowWithTheNewRowInTheCurrentAttribute) {
    Screen s;
    s.clrscr();
    for (int row = 0; row < Screen::height; ++row) {
        stream(s, "rivi " + std::to_string(row + 1));
        if (row + 1 < Screen::height) stream(s, "\n");
    }
    s.textcolor(Colour::red);
    direct(s, "\n");  // at the bottom: the screen moves up one row
    EXPECT_EQ(s.scrolls(), 1u);
    EXPECT_EQ(row_text(s, 0), "rivi 2");
    EXPECT_EQ(row_text(s, 23), "rivi 25");
    EXPECT_EQ(row_text(s, 24), "");
    EXPECT_EQ(s.at(24, 79).attr, attribute_of(Colour::red));
    EXPECT_EQ(s.at(23, 0).attr, attribute_of(Colour::light_grey));
    EXPECT_EQ(s.row(), 24);
}

TEST(Screen, ControlCodes) {
    struct Case {
        std::string_view text;
        int row, col;
        std::string_view row0;
    };
    const Case cases[] = {
        {"\b\bab", 0, 2, "ab"},       // backspace stops at column 1
        {"abc\bX", 0, 3, "abX"},      // backspace moves left, the next glyph overwrites
        {"abc\rX", 0, 1, "Xbc"},      // carriage return to column 1
        {"ab\ac", 0, 3, "abc"},       // bell does not move
    };
    for (const Case& c : cases) {
        for (const bool console_direct : {false, true}) {
            Screen s;
            console_direct ? direct(s, c.text) : stream(s, c.text);
            EXPECT_EQ(s.row(), c.row) << c.text;
            EXPECT_EQ(s.col(), c.col) << c.text;
            EXPECT_EQ(row_text(s, 0), c.row0) << c.text;
        }
    }
}

TEST(Screen, DirectWritesTakeTheColourStreamWritesKeepTheCells) {
    Screen s;
    s.textcolor(Colour::green);
    s.clrscr();  // cells green
    s.textcolor(Colour::red);
    direct(s, "r");
    stream(s, "g");
    EXPECT_EQ(s.at(0, 0).foreground(), Colour::red);
    EXPECT_EQ(s.at(0, 1).foreground(), Colour::green);
}

TEST(Screen, TextcolorSetsTheForegroundAndBlink) {
    Screen s;
    s.textcolor(Colour::yellow, true);
    EXPECT_EQ(s.attribute(), 0x8E);
    s.textcolor(Colour::cyan);
    EXPECT_EQ(s.attribute(), 0x03);
}

// The screen rows shown, written as "0-22,24".
std::string shown_rows(const Viewport& v) {
    std::string out;
    for (int i = 0; i < v.rows; ++i) {
        const int start = v.row[i];
        while (i + 1 < v.rows && v.row[i + 1] == v.row[i] + 1) ++i;
        if (!out.empty()) out += ',';
        out += std::to_string(start);
        if (v.row[i] != start) out += '-' + std::to_string(v.row[i]);
    }
    return out;
}

// What a display of another size shows: the whole screen where it fits; a row or two short,
// every row with something on it where blank rows can be left out, else the rows around the
// cursor; the left columns when it is narrow; and below 80 x 24 the note on its bottom row.
TEST(Screen, ViewportOnDisplaysOfOtherSizes) {
    struct Case {
        std::string_view written;  // the rows with text, as "0-2,5"; the rest blank
        int cursor_row, cursor_col, columns, rows;
        std::string_view want_rows;
        int want_columns, want_cursor_row, want_cursor_col;
        bool want_note;
    };
    const Case cases[] = {
        {"", 3, 10, 80, 25, "0-24", 80, 3, 10, false},
        {"", 3, 10, 120, 40, "0-24", 80, 3, 10, false},   // larger: the whole screen at the top left
        {"", 24, 0, 80, 24, "1-24", 80, 23, 0, false},    // a row short, cursor on the last row
        {"", 10, 0, 80, 24, "0-23", 80, 10, 0, false},    // a row short, cursor higher up
        // A page: the rows around the cursor would lose its first line, so the blank row nearest
        // the prompt goes instead.
        {"0-2,4-22,24", 24, 71, 80, 24, "0-22,24", 80, 23, 71, false},
        // Below the cursor before above it, at the same distance.
        {"0-9,13-19,24", 11, 0, 80, 24, "0-11,13-24", 80, 11, 0, false},
        // The banner and the prompt: the rows around the cursor hold them.
        {"0-20,23", 23, 40, 80, 24, "0-23", 80, 23, 40, false},
        // No blank row to leave out: the rows around the cursor.
        {"0-24", 24, 0, 80, 24, "1-24", 80, 23, 0, false},
        {"0-24", 5, 0, 80, 24, "0-23", 80, 5, 0, false},
        // Smaller than 80 x 24: the note on the bottom row, the screen on the rows above, here
        // three short, too many to leave out: the rows around the cursor.
        {"0-2,4-22,24", 24, 71, 80, 23, "3-24", 80, 21, 71, true},
        {"0-2,4-22,24", 24, 0, 80, 22, "4-24", 80, 20, 0, true},
        {"", 12, 70, 60, 20, "0-18", 60, 12, 59, true},
        {"", 12, 70, 40, 5, "9-12", 40, 3, 39, true},     // the cursor in the last column shown
        {"", 12, 70, 60, 30, "0-24", 60, 12, 59, true},   // narrow but tall
        {"", 0, 0, 0, -3, "0", 1, 0, 0, false},           // nothing left of the display: one cell
    };
    for (const Case& c : cases) {
        Screen s;
        for (int row = 0; row < Screen::height; ++row) {
            s.move_to(row, 0);
            const std::string text = std::to_string(row);
            bool written = false;
            for (std::string_view left = c.written; !left.empty();) {
                const std::string_view range = left.substr(0, left.find(','));
                left.remove_prefix(std::min(left.size(), range.size() + 1));
                const int first = std::stoi(std::string(range));
                const auto dash = range.find('-');
                const int last = dash == std::string_view::npos ? first : std::stoi(std::string(range.substr(dash + 1)));
                written = written || (row >= first && row <= last);
            }
            if (written) direct(s, "x");
        }
        s.move_to(c.cursor_row, c.cursor_col);
        const Viewport v = s.viewport(c.columns, c.rows);
        const std::string named = std::string(c.written) + " at " + std::to_string(c.columns) +
                                  "x" + std::to_string(c.rows);
        EXPECT_EQ(shown_rows(v), c.want_rows) << named;
        EXPECT_EQ(v.columns, c.want_columns) << named;
        EXPECT_EQ(std::pair(v.cursor_row, v.cursor_col), std::pair(c.want_cursor_row, c.want_cursor_col)) << named;
        EXPECT_EQ(v.note, c.want_note) << named;
    }
}

// The note says the display's size and the size needed, in the user's language.
TEST(Screen, WindowNote) {
    std::array<char, 64> room;
    EXPECT_EQ(window_note(Language::finnish, 60, 20, room), "Ikkuna on 60 x 20, tarvitaan 80 x 24");
    EXPECT_EQ(window_note(Language::english, 80, 23, room), "The window is 80 x 23; it needs 80 x 24");
    EXPECT_EQ(window_note(Language::english, 1000, 3, room), "The window is 1000 x 3; it needs 80 x 24");
}

}  // namespace
