#include "screen.hpp"

#include <gtest/gtest.h>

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
    s.textcolor(4);
    direct(s, "\n");  // at the bottom: the screen moves up one row
    EXPECT_EQ(s.scrolls(), 1u);
    EXPECT_EQ(row_text(s, 0), "rivi 2");
    EXPECT_EQ(row_text(s, 23), "rivi 25");
    EXPECT_EQ(row_text(s, 24), "");
    EXPECT_EQ(s.at(24, 79).attr, 0x04);
    EXPECT_EQ(s.at(23, 0).attr, 0x07);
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
    s.textcolor(2);
    s.clrscr();  // cells green
    s.textcolor(4);
    direct(s, "r");
    stream(s, "g");
    EXPECT_EQ(s.at(0, 0).attr, 0x04);
    EXPECT_EQ(s.at(0, 1).attr, 0x02);
}

TEST(Screen, TextcolorSetsTheForegroundAndBlink) {
    Screen s;
    s.textcolor(0x8E);
    EXPECT_EQ(s.attribute(), 0x8E);
    s.textcolor(3);
    EXPECT_EQ(s.attribute(), 0x03);
}

}  // namespace
