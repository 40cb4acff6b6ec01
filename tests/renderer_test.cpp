/*
 * Checks, byte for byte, what the renderer sends to the terminal. A test writes text into a
 * Screen, and frame() returns the escape codes and UTF-8 that bring the terminal from the previous
 * frame to this one. The Renderer therefore carries state from call to call, and the order of
 * calls matters. Many tests draw the empty screen once and drop the result, so that the opening
 * clear does not show up in the bytes they compare.
 */
#include "console/renderer.hpp"
#include "console/screen.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

// Attributes reset to light grey on black, cursor home, screen cleared. The colours go first
// because many terminals erase with the current background.
constexpr std::string_view first_frame = "\x1b[0;37;40m\x1b[H\x1b[2J";

void direct(Screen& s, std::string_view text) {
    for (const char c : text) s.put_direct(static_cast<unsigned char>(c));
}

// For text with line feeds, which take the cursor to the start of the next row.
void stream(Screen& s, std::string_view text) {
    for (const char c : text) s.put_stream(static_cast<unsigned char>(c));
}

// Fills every row with its label and number, "r1" to "r25", the cursor left after the last.
void number_rows(Screen& s, std::string_view label = "r") {
    // The last row gets no line feed, as that would scroll the first one away.
    for (int row = 1; row <= Screen::height; ++row)
        stream(s, std::string(label) + std::to_string(row) + (row < Screen::height ? "\n" : ""));
}

TEST(Renderer, FirstFrameClearsTheTerminalBlackAndDrawsTheText) {
    Screen s;
    direct(s, "Hei \x84iti!");  // ä in code page 437
    Renderer r;
    EXPECT_EQ(r.frame(s), std::string(first_frame) + "Hei äiti!");
    EXPECT_EQ(r.frame(s), "");  // nothing changed, nothing sent
}

TEST(Renderer, SendsColoursOnlyWhenTheyChange) {
    Screen s;
    Renderer r;
    r.frame(s);
    s.textcolor(Colour::green);
    direct(s, "ab");
    // Setting the same colour again sends nothing, so abc goes out as one run.
    s.textcolor(Colour::green);
    direct(s, "c");
    s.textcolor(Colour::light_grey);
    direct(s, "d");
    EXPECT_EQ(r.frame(s), "\x1b[32mabc\x1b[37md");
}

TEST(Renderer, MapsDosColoursToAnsi) {
    struct Case {
        Colour colour;
        bool blink;
        std::string_view sgr;
    };
    using enum Colour;
    // Light grey, 37, is where every frame starts.
    const Case cases[] = {
        {black, false, "30"}, {blue, false, "34"}, {green, false, "32"}, {cyan, false, "36"},
        {red, false, "31"}, {magenta, false, "35"}, {brown, false, "33"},
        {dark_grey, false, "90"}, {light_blue, false, "94"}, {light_green, false, "92"},
        {light_cyan, false, "96"}, {light_red, false, "91"}, {light_magenta, false, "95"},
        {yellow, false, "93"}, {white, false, "97"},
        {red, true, "31;5"},
    };
    // A new Screen and Renderer for each case, so that no colour carries over from the one before.
    for (const Case& c : cases) {
        Screen s;
        Renderer r;
        r.frame(s);
        s.textcolor(c.colour, c.blink);
        direct(s, "x");
        EXPECT_EQ(r.frame(s), "\x1b[" + std::string(c.sgr) + "mx") << number(c.colour);
    }
}

TEST(Renderer, MovesTheCursorOnlyWhereTheNextCellIsNotAdjacent) {
    Screen s;
    Renderer r;
    r.frame(s);
    // ab lands on row 1, cd on row 2 and ef on row 5. Five more line feeds and six blanks put gh
    // at row 10, column 7, and the four blanks before ij become a move to the right.
    stream(s, "ab\ncd\n\n\nef");  // next row: CR LF; three rows down: CR and line feeds
    stream(s, "\n\n\n\n\n      gh    ij");
    EXPECT_EQ(r.frame(s), "ab\r\ncd\r\n\n\nef\x1b[10;7Hgh\x1b[4Cij");
}

TEST(Renderer, NeverLeavesTheEightiethColumnToTheTerminalsWrap) {
    Screen s;
    Renderer r;
    r.frame(s);
    // Terminals differ in when they wrap after column 80, so the renderer sends the carriage
    // return and line feed itself before the y.
    stream(s, std::string(80, 'x') + "y");
    EXPECT_EQ(r.frame(s), std::string(80, 'x') + "\r\ny");
}

TEST(Renderer, RingsTheBell) {
    Screen s;
    Renderer r;
    r.frame(s);
    direct(s, "\a");
    EXPECT_EQ(r.frame(s), "\a");
}

TEST(Renderer, SoundsABurstOfBellsAsAFewAndThenEachNewOne) {
    Screen s;
    Renderer r;
    r.frame(s);
    direct(s, std::string(20, '\a'));
    EXPECT_EQ(r.frame(s), std::string(Screen::most_bells_shown, '\a'));
    // Bells over the limit are dropped, not saved up: this one new bell gives one, with none of
    // the earlier burst.
    direct(s, "\a");
    EXPECT_EQ(r.frame(s), "\a");
}

TEST(Renderer, ScrollsInsteadOfRedrawing) {
    Screen s;
    Renderer r;
    number_rows(s, "rivi ");
    r.frame(s);
    stream(s, "\nuusi");
    // Only the scroll and the new row are sent.
    EXPECT_EQ(r.frame(s), "\x1b[25H\nuusi");
}

TEST(Renderer, ScrollLimitedToTheScreenOnATallerTerminal) {
    Screen s;
    Renderer r;
    r.resize(100, 40);
    number_rows(s);
    r.frame(s);
    stream(s, "\n");
    // With 40 rows a line feed on row 25 would only move the cursor. The scroll region is narrowed
    // to rows 1 to 25 for it and then reset, which sends the cursor home, so it has to be placed
    // again.
    EXPECT_EQ(r.frame(s), "\x1b[1;25r\x1b[25H\n\x1b[r\x1b[25H");
}

TEST(Renderer, ClearedScreenStartsOver) {
    Screen s;
    Renderer r;
    stream(s, "vanha");
    r.frame(s);
    s.clrscr();
    stream(s, "uusi");
    // The colours are still as they were, so only the home and clear codes are sent, without the
    // reset of a first frame.
    EXPECT_EQ(r.frame(s), "\x1b[H\x1b[2Juusi");
}

// After a stop the terminal's colours were reset behind our back: a repaint sets them again.
TEST(Renderer, RepaintAfterInvalidateSendsTheColoursAgain) {
    Screen s;
    s.textcolor(Colour::green);
    direct(s, "vihre\x84");
    Renderer r;
    r.frame(s);
    r.invalidate();
    EXPECT_EQ(r.frame(s), std::string(first_frame) + "\x1b[32mvihreä");
}

TEST(Renderer, ShortTerminalShowsTheRowsThatHoldTheCursor) {
    Screen s;
    number_rows(s);
    Renderer r;
    r.resize(80, 24);
    const std::string bytes = r.frame(s);
    // The cursor is on row 25, so 24 rows show r2 to r25. The carriage return in the search keeps
    // r10 to r19 from matching.
    EXPECT_EQ(bytes.find("r1\r"), std::string::npos);
    EXPECT_EQ(bytes.substr(first_frame.size(), 4), "r2\r\n");
    EXPECT_TRUE(bytes.ends_with("r25"));

    Screen top;
    stream(top, "ylin\nalla");
    // Forces a full redraw. With the cursor on row 2, the rows shown start from the top again.
    r.invalidate();
    EXPECT_EQ(r.frame(top), std::string(first_frame) + "ylin\r\nalla");
}

// Narrower than 80 columns, the rows are cut and the bottom row says so, in the language given;
// the cursor goes back to its place after the note.
TEST(Renderer, NarrowTerminalClipsTheRowsAndSaysSo) {
    Screen s;
    stream(s, std::string(50, 'x') + "\ny");
    Renderer r({.language = Language::finnish});
    r.resize(40, 25);
    // The 50 x's are cut to 40, the note takes row 25, and the cursor returns to row 2, column 2,
    // just after the y.
    EXPECT_EQ(r.frame(s), std::string(first_frame) + std::string(40, 'x') + "\r\ny" +
                              "\x1b[25HIkkuna on 40 x 25, tarvitaan 80 x 24\x1b[2;2H");
    EXPECT_EQ(r.frame(s), "") << "the note is drawn once";
}

TEST(Renderer, WithoutColourSendsNoColourCodes) {
    Screen s;
    s.textcolor(Colour::red);
    direct(s, "punainen");
    Renderer r({.colour = false});
    // The reset stays, but without its 37;40, and the red is dropped.
    EXPECT_EQ(r.frame(s), "\x1b[0m\x1b[H\x1b[2Jpunainen");
}

}  // namespace
