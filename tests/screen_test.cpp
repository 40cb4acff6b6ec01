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

// What a display of another size shows: the rows around the cursor when it is short, the left
// columns when it is narrow, and the cursor kept on it.
TEST(Screen, ViewportOnDisplaysOfOtherSizes) {
    struct Case {
        int cursor_row, cursor_col, columns, rows;
        Viewport want;
    };
    const Case cases[] = {
        {3, 10, 80, 25, {0, 25, 80, 3, 10}},
        {3, 10, 120, 40, {0, 25, 80, 3, 10}},    // larger: the whole screen at the top left
        {24, 0, 80, 24, {1, 24, 80, 23, 0}},     // a row short, cursor on the last row
        {10, 0, 80, 24, {0, 24, 80, 10, 0}},     // a row short, cursor higher up
        {12, 70, 40, 5, {8, 5, 40, 4, 39}},      // narrow: the cursor in the last column shown
        {0, 0, 0, -3, {0, 1, 1, 0, 0}},          // nothing left of the display: one cell
    };
    for (const Case& c : cases) {
        Screen s;
        s.move_to(c.cursor_row, c.cursor_col);
        const Viewport v = s.viewport(c.columns, c.rows);
        const auto fields = [](const Viewport& x) {
            return std::array{x.top, x.rows, x.columns, x.cursor_row, x.cursor_col};
        };
        EXPECT_EQ(fields(v), fields(c.want)) << c.columns << "x" << c.rows;
    }
}

}  // namespace
