/*
 * Checks the stored pages, and the rules that turn a UTF-8 page file into code page 437. sivut()
 * gives the page behind a key; page_keys lists the 26 small letters first and the 26 capitals
 * after them. The capitals' pages can be read only once unlocked, and that state is shared by the
 * whole process, so a test that reads them starts with UNLOCK_OR_SKIP and the test of the closed
 * state locks them first. The last tests call check_page() on texts of their own and need no
 * unlocking.
 */
#include "tests/avaus.hpp"
#include "viewer/pages/page_rules.hpp"
#include "viewer/pages/sivut.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Splits at each line feed and keeps empty lines, so n line feeds give n + 1 lines: "a\n\nb" gives
// "a", "" and "b", and an empty page gives one empty line. The views point into the page, which
// must outlive them.
std::vector<std::string_view> lines_of(std::string_view page) {
    std::vector<std::string_view> lines;
    for (std::size_t start = 0;;) {
        const std::size_t end = page.find('\n', start);
        // On the last line end is npos, and npos - start is still no less than what remains, so
        // substr takes the rest.
        lines.push_back(page.substr(start, end - start));
        if (end == std::string_view::npos) return lines;
        start = end + 1;
    }
}

bool in(std::string_view keys, char key) { return keys.find(key) != std::string_view::npos; }

TEST(Sivut, EveryLetterHasAPageEndedByAZeroByte) {
    UNLOCK_OR_SKIP();
    for (const char key : page_keys) {
        const auto page = sivut(key);
        ASSERT_TRUE(page) << key;
        EXPECT_FALSE(page->empty()) << key;
        // Reads one byte past the view on purpose: each page is stored with a zero after it, which
        // is not part of its size.
        EXPECT_EQ(page->data()[page->size()], '\0') << key;
    }
}

TEST(Sivut, NothingBehindOtherCharacters) {
    // The length is given because the literal holds a zero byte, where it would otherwise end. @ [
    // ` { are the ASCII neighbours of A, Z, a and z, and would catch a range check that is off by
    // one.
    const std::string others = std::string("0 9*\n\0@[`{~", 11) +
                               "\x84\x86\x8E\x94\x99"  // ä å Ä ö Ö in code page 437
                               "\xC3\xE4\x80\xFF";      // UTF-8 lead of ä, Latin-1 ä, high bytes
    for (const char c : others) EXPECT_FALSE(sivut(c)) << static_cast<int>(c);
}

TEST(Sivut, PagesHoldOnlyTheScreenByteSet) {
    UNLOCK_OR_SKIP();
    const std::string_view finnish = "\x84\x86\x8E\x94\x99";
    for (const char key : page_keys) {
        const std::string_view page = *sivut(key);
        for (const char c : page) {
            const auto byte = static_cast<unsigned char>(c);
            // The percent sign is the one printable ASCII character left out, as check_page()
            // refuses it too.
            const bool ok = c == '\n' || (byte >= 0x20 && byte <= 0x7E && c != '%') ||
                            in(finnish, c);
            // The plus promotes the byte to int, so that it is printed as a number.
            EXPECT_TRUE(ok) << "page " << key << " holds byte " << +byte;
        }
    }
}

// The figures the screen layout depends on: where the re-prompt lands, which pages scroll.
TEST(Sivut, DeliveredProfile) {
    // The three line lists share no letter and name 23 of the 52 pages; the other 29 have 23
    // lines.
    const std::string_view lines22 = "adgjoruxEGJKORTVXY";
    const std::string_view lines24 = "lnBI";
    const std::string_view lines25 = "F";
    const std::string_view leading_line_feed = "clmnpsBHIMNQUW";
    const std::string_view no_empty_line = "qsyZ";
    UNLOCK_OR_SKIP();

    std::size_t lower_bytes = 0, upper_bytes = 0;
    for (const char key : page_keys) {
        const std::string_view page = *sivut(key);
        const auto lines = lines_of(page);
        const int expected_lines = in(lines22, key)   ? 22
                                   : in(lines24, key) ? 24
                                   : in(lines25, key) ? 25
                                                      : 23;
        EXPECT_EQ(std::ssize(lines), expected_lines) << key;
        EXPECT_EQ(page.front() == '\n', in(leading_line_feed, key)) << key;
        // A single line feed at the start does not count as an empty line here, which is why s can
        // stand both in this list and in leading_line_feed.
        EXPECT_EQ(page.find("\n\n") == std::string_view::npos, in(no_empty_line, key)) << key;
        EXPECT_GE(page.size(), 872u) << key;
        EXPECT_LE(page.size(), 1816u) << key;
        (key >= 'a' ? lower_bytes : upper_bytes) += page.size();

        // In code page 437 a character is one byte, so size() is the width in columns.
        const auto wide = std::ranges::count_if(lines, [](auto l) { return l.size() == 80; });
        EXPECT_EQ(wide, key == 'E' || key == 'F' ? 1 : 0) << key;
    }
    EXPECT_EQ(sivut('G')->size(), 872u);
    EXPECT_EQ(sivut('Z')->size(), 1816u);
    EXPECT_EQ(lines_of(*sivut('E')).back().size(), 80u);
    // The totals catch a page that changed its length yet stayed within the bounds above.
    EXPECT_EQ(lower_bytes, 29'582u);
    EXPECT_EQ(upper_bytes, 31'923u);
}

TEST(Sivut, TheUpperHalfIsClosedUntilOpened) {
    // An earlier test in the same process may have left the half open.
    lukitse_sivut();
    for (const char key : page_keys.substr(26)) EXPECT_FALSE(sivut(key)) << key;
    for (const char key : page_keys.substr(0, 26)) EXPECT_TRUE(sivut(key)) << key;
}

// Opened, the upper half is its page files to the byte, as the page rules turn them.
TEST(Sivut, TheUpperHalfOpensToItsPageFiles) {
    UNLOCK_OR_SKIP();
    for (const char key : page_keys.substr(26)) {
        std::ifstream in(PAGES_DIR "/" + pages::page_file(key), std::ios::binary);
        std::ostringstream file;
        file << in.rdbuf();
        std::string text = file.str();
        // It has to go before the check, since check_page() reports a line feed after the last
        // line as an error.
        text.pop_back();  // the file's last line feed
        EXPECT_EQ(*sivut(key), pages::check_page(text).cp437) << key;
    }
}

TEST(PageRules, ConvertsTheFinnishLettersToCodePage437) {
    // Each Finnish letter shrinks from two bytes to one and ASCII passes unchanged. Two line feeds
    // in a row are allowed; three are not.
    const pages::CheckedPage page = pages::check_page("äåÄöÖ \"Hei!\" - 100 prosenttia\n\nloppu");
    EXPECT_TRUE(page.errors.empty());
    EXPECT_EQ(page.cp437, "\x84\x86\x8E\x94\x99 \"Hei!\" - 100 prosenttia\n\nloppu");
}

TEST(PageRules, RejectsABrokenPageNamingTheLine) {
    const std::string full_line(80, 'x');
    // The numbers 1 to 26 on lines of their own, one line too many. No line feed follows the last,
    // as that would be a second error.
    const std::string lines26 = [] {
        std::string s = "1";
        for (int i = 2; i <= 26; ++i) {
            s += '\n';
            s += std::to_string(i);
        }
        return s;
    }();
    struct Case {
        std::string page;
        int line;
        std::string_view says;
    };
    const std::vector<Case> cases{
        {"hyvä\nkahvila café", 2, "'é' (U+00E9)"},
        {"ÅLAND", 1, "'Å' (U+00C5)"},
        {"hän sanoi ”niin", 1, "U+201D"},
        {"ajatus – viiva", 1, "U+2013"},
        {"a\tb", 1, "a tab"},
        {"rivi\r\nrivi", 1, "a carriage return"},
        {"\n\n50 %", 3, "a percent sign"},
        {"katkennut \xC3", 1, "malformed UTF-8"},
        {"vitsi\n", 1, "a line feed after the last line"},
        {"yksi\n\n\nkaksi", 3, "three line feeds in a row"},
        {lines26, 26, "26 lines"},
        {"ok\n" + full_line + "x", 2, "81 columns"},
        {"tyhjää   \nperässä", 1, "trailing space"},
        {"", 1, "empty"},
    };
    for (const Case& c : cases) {
        const pages::CheckedPage page = pages::check_page(c.page);
        ASSERT_EQ(page.errors.size(), 1u) << c.page;
        EXPECT_EQ(page.errors[0].line, c.line) << c.page;
        EXPECT_NE(page.errors[0].message.find(c.says), std::string::npos)
            << c.page << " -> " << page.errors[0].message;
    }
    // Exactly 80 columns pass; the same line with one more x is refused above.
    EXPECT_TRUE(pages::check_page("25 riviä ja 80 saraketta\n" + full_line).errors.empty());
}

}  // namespace
