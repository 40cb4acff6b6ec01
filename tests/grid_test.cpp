// The web edition's grid: each screen row as the HTML the page shows.
#include "web/grid.hpp"
#include "console/screen.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>
#include <cctype>

namespace {

// The view borrows its bytes, here from string literals, which last for the whole run. Built from
// a literal, it ends at the first zero byte, so a piece cannot hold that character.
struct Piece {
    Colour colour;
    bool blink;
    std::string_view bytes;  // code page 437, written at the cursor in that colour
};

// The label serves twice, as the text of a failure and as the source of the test's name.
struct RowCase {
    const char* what;
    std::vector<Piece> pieces;
    std::string html;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RowCase.
void PrintTo(const RowCase& row, std::ostream* out) { *out << row.what; }

class GridRow : public testing::TestWithParam<RowCase> {};

TEST_P(GridRow, IsTheCellsAsText) {
    Screen screen;
    // The pieces share one cursor: "  *" fills columns 0 to 2 and "  x y" goes on from column 3.
    for (const Piece& piece : GetParam().pieces) {
        screen.textcolor(piece.colour, piece.blink);
        for (const char c : piece.bytes) screen.put_direct(static_cast<unsigned char>(c));
    }
    EXPECT_EQ(grid::row_html(screen, 0), GetParam().html);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, GridRow,
    testing::Values(
        RowCase{"an empty row", {}, ""},
        RowCase{"trailing blanks left out", {{Colour::light_grey, false, "ab  "}},
                "<span class=\"f7\">ab</span>"},
        RowCase{"blanks join the run they stand in",
                {{Colour::cyan, false, "  *"}, {Colour::red, false, "  x y"}},
                "<span class=\"f3\">  *  </span><span class=\"f4\">x y</span>"},
        RowCase{"markup escaped, code page 437 as Unicode",
                {{Colour::green, false, "<&>\x84\x01\xDB"}},
                "<span class=\"f2\">&lt;&amp;&gt;ä☺█</span>"},
        RowCase{"blink as a class of its own",
                {{Colour::yellow, true, "!!"}, {Colour::yellow, false, "."}},
                "<span class=\"f14 k\">!!</span><span class=\"f14\">.</span>"}),
    [](const testing::TestParamInfo<RowCase>& info) {
        // googletest takes only letters, digits and underscores here, and no name twice: "an empty
        // row" becomes an_empty_row. Two labels that differ only in punctuation would clash.
        std::string name;
        for (const char c : std::string_view(info.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(Grid, EveryRowOfTheScreen) {
    Screen screen;
    // Height - 1 line feeds bring the cursor to the last row without scrolling.
    for (int row = 0; row < Screen::height - 1; ++row) screen.put_stream('\n');
    screen.put_direct('z');
    EXPECT_EQ(grid::row_html(screen, Screen::height - 1), "<span class=\"f7\">z</span>");
    EXPECT_EQ(grid::row_html(screen, 0), "");
}

}  // namespace
