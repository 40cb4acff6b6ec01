// The renderer's bytes fed to a real terminal emulator (libvterm): after every frame the terminal
// must show what the screen model holds, cell by cell, and put its cursor where the model's is.

#include "tests/avaus.hpp"
#include "console/console.hpp"
#include "viewer/hilperikkola.hpp"
#include "console/renderer.hpp"
#include "console/screen.hpp"
#include "console/scripted_io.hpp"
#include "viewer/pages/sivut.hpp"
#include "tests/vterm_screen.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct View {
    int cols, rows;
    bool colour;
};

void PrintTo(const View& view, std::ostream* out) {
    *out << view.cols << "x" << view.rows << (view.colour ? " colour" : " no colour");
}

// A renderer and the terminal it draws on; remembers the first frame the terminal got wrong.
struct Checked {
    explicit Checked(View view) : renderer({.colour = view.colour}), terminal(view.rows, view.cols), colour(view.colour) {
        renderer.resize(view.cols, view.rows);
    }

    void frame(const Screen& screen) {
        terminal.feed(renderer.frame(screen));
        ++frames;
        if (!first_mismatch.empty()) return;
        const std::string m = terminal.mismatch(screen, colour);
        if (!m.empty()) first_mismatch = "frame " + std::to_string(frames) + ": " + m;
    }

    void resize(int cols, int rows) {
        renderer.resize(cols, rows);
        terminal.resize(rows, cols);
    }

    Renderer renderer;
    Vterm terminal;
    bool colour;
    int frames = 0;
    std::string first_mismatch;
};

// The scripted console, with every screen it presents also drawn on the terminal and checked.
struct CheckedIo {
    CheckedIo(ScriptedIo::Script script, View view) : scripted(std::move(script)), checked(view) {
        scripted.on_present = [this](const Screen& screen) { checked.frame(screen); };
    }
    CheckedIo(const CheckedIo&) = delete;
    CheckedIo& operator=(const CheckedIo&) = delete;

    // Whether some screen the program waited at holds the text.
    bool waited_at(std::string_view text) const {
        for (const std::string& wait : scripted.waits)
            if (wait.find(text) != std::string::npos) return true;
        return false;
    }

    ScriptedIo scripted;
    Checked checked;
};

std::string name(const testing::TestParamInfo<View>& info) {
    return std::to_string(info.param.cols) + "x" + std::to_string(info.param.rows) +
           (info.param.colour ? "_colour" : "_no_colour");
}

class OnTerminal : public testing::TestWithParam<View> {};

INSTANTIATE_TEST_SUITE_P(Sizes, OnTerminal,
                         testing::Values(View{80, 25, true}, View{80, 24, true}, View{100, 30, true},
                                         View{80, 25, false}, View{80, 24, false},
                                         View{100, 30, false}),
                         name);

// Every page after the one before it, and the refusals for capitals when they are locked.
TEST_P(OnTerminal, EveryPageOfTheCatalogueAtBothLevels) {
    UNLOCK_OR_SKIP();
    struct Level {
        signed char etu, taka;
    };
    for (const Level level : {Level{'a', 'z'}, Level{'A', 'Z'}}) {
        if (level.etu == 'A') UNLOCK_OR_SKIP();  // the capitals' pages exist only once opened
        CheckedIo io({}, GetParam());
        {
            Console console(io.scripted);
            for (const char letter : page_keys) {
                valinta(console, letter, level.etu, level.taka);
                io.scripted.present(console.screen());
                ASSERT_EQ(io.checked.first_mismatch, "") << "after key " << letter << ", keys " << level.etu
                                                         << ".." << level.taka;
            }
        }
        EXPECT_EQ(io.checked.frames, static_cast<int>(page_keys.size()) + 1);
    }
}

// The whole run on the scripted console, each screen it waits at drawn on the terminal.
TEST_P(OnTerminal, TheRunFromBannerToFarewell) {
    SKIP_WITHOUT_TEST_WORD();
    const std::string sana(test_word);
    struct Case {
        std::string_view what;
        ScriptedIo::Script script;
        std::vector<std::string_view> seen;  // texts some waiting screen must hold
    };
    const std::string long_line = std::string(170, '7') + "\x7f\x7f\x7f" + "\x01" + std::string(9, '8');
    const Case cases[] = {
        {"unlocked, a page of each level",
         {.keyboard = {sana + "\r", "x"}, .standard_input = "a\nB\n*\n"},
         {"ANNA SALASANA", "JEP! Salasana on oikea!", "Anna toinen kirjain",
          "Paina jotain näppäintä, lopetetaan ohjelma."}},
        {"locked, a capital and a digit refused",
         {.keyboard = {"\r", "x"}, .standard_input = "a\nQ\n1\n*\n"},
         {"Pieleen meni, otan osaa.", "Erikoismerkki tai väärä salasana!!",
          "Lue myös herjat A-Z kirjainten takaa!!"}},
        {"the word typed in bursts",
         {.keyboard = {sana.substr(0, 2), sana.substr(2, 2), sana.substr(4) + "\r"}, .standard_input = "Z\n*\n"},
         {"JEP! Salasana on oikea!"}},
        {"empty lines typed until the box scrolls away",
         {.keyboard = {sana + "\r", "x"}, .standard_input = std::string(40, '\n') + "*\n"},
         {"Kiitokset kun kokeilit tätä ohjelmaa."}},
        {"a long line at the bottom, wrapped, erased across the wrap and killed",
         {.keyboard = {sana + "\r", "x"},
          .standard_input = std::string(22, '\n') + long_line + std::string(75, '\x7f') + "\x15" + "b\n*\n"},
         {"Kiitokset kun kokeilit tätä ohjelmaa."}},
        {"the end of input on a page",
         {.keyboard = {sana + "\r"}, .standard_input = "c\n"},
         {"Kiitokset kun kokeilit tätä ohjelmaa."}},
    };
    for (const Case& c : cases) {
        CheckedIo io(c.script, GetParam());
        {
            Console console(io.scripted);
            EXPECT_EQ(hilperikkola(console, unlock_without_derivation), 0) << c.what;
        }
        EXPECT_EQ(io.checked.first_mismatch, "") << c.what;
        for (const std::string_view text : c.seen) EXPECT_TRUE(io.waited_at(text)) << c.what << ": " << text;
    }
}

// Lines that push the screen up, framed every few lines: the terminal scrolls as the model did,
// or is repainted once more rows went than it shows.
TEST_P(OnTerminal, ScrollsWithoutAClear) {
    const int rows = GetParam().rows;
    for (const int lines_per_frame : {1, 2, 3, rows - 1, rows, rows + 1, 60}) {
        Checked checked(GetParam());
        Screen screen;
        checked.frame(screen);
        for (int line = 0; line < 60; ++line) {
            screen.textcolor(static_cast<Colour>(line % 16));
            const std::string text = "rivi " + std::to_string(line) + std::string(line % 7, '\xb0');
            for (const char c : text) screen.put_direct(static_cast<unsigned char>(c));
            screen.put_direct('\r');
            screen.put_stream('\n');
            if ((line + 1) % lines_per_frame == 0) checked.frame(screen);
        }
        checked.frame(screen);
        EXPECT_GT(screen.scrolls(), 0u);
        EXPECT_EQ(checked.first_mismatch, "") << lines_per_frame << " lines a frame";
    }
}

// A terminal that changes size under a page is repainted to the new size.
TEST_P(OnTerminal, FollowsTheTerminalsSize) {
    struct Size {
        int cols, rows;
    };
    CheckedIo io({}, GetParam());
    Console console(io.scripted);
    valinta(console, 'k', 'a', 'z');
    io.scripted.present(console.screen());
    for (const Size size : {Size{1, 1}, Size{40, 10}, Size{120, 40}, Size{79, 25}, Size{81, 26}, Size{80, 25}}) {
        io.checked.resize(size.cols, size.rows);
        io.scripted.present(console.screen());
        EXPECT_EQ(io.checked.first_mismatch, "") << size.cols << "x" << size.rows;
    }
}

// Found by fuzz/render_fuzz. On a terminal one column wide every glyph leaves the cursor waiting to
// wrap in column 1, where a carriage return does not move it; the terminal may keep waiting then
// (libvterm does), so only a cursor position cancels the wrap.
TEST(OnTerminalOneColumnWide, TheWrapAfterTheOnlyColumnIsCancelled) {
    Checked checked({1, 16, true});
    Screen screen;
    screen.put_direct('x');
    screen.put_direct('\b');
    checked.frame(screen);
    screen.put_direct('y');
    checked.frame(screen);
    EXPECT_EQ(checked.first_mismatch, "");
}

}  // namespace
