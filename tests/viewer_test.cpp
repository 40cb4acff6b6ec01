/*
 * Plays the viewer on a scripted console and compares its screens with the expected ones. The
 * MainFlow tests run the whole program: run feeds a script to hilperikkola and copies what was
 * seen into a Session, where waits[0] is the screen at the unlock prompt, waits[1] the one at the
 * first typed line and waits[idle] the one where the script ran dry. The KeyHandler tests call
 * valinta directly, one key at a time, so the upper-half pages they compare with must be opened
 * beforehand. Expected texts come from the page tables in CP437 and pass through utf8 to match the
 * dumps.
 */
#include "tests/avaus.hpp"
#include "console/console.hpp"
#include "console/cp437.hpp"
#include "console/dump.hpp"
#include "viewer/hilperikkola.hpp"
#include "console/renderer.hpp"
#include "viewer/salasana.hpp"
#include "console/scripted_io.hpp"
#include "viewer/pages/sivut.hpp"
#include "viewer/tekstit.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// The build's unlock word.
const std::string sana(test_word);

// Line feeds stay line feeds; other bytes, control codes among them, go through the CP437 table.
std::string utf8(std::string_view cp437_text) {
    std::string out;
    for (const char c : cp437_text)
        out += c == '\n' ? std::string_view("\n") : cp437::utf8(static_cast<unsigned char>(c));
    return out;
}

// Splits at line feeds and drops what follows the last one: "a\nb" gives just "a". Callers
// therefore add "\n" to a page before splitting it, or its last row would be lost.
std::vector<std::string> rows(const std::string& dump) {
    std::vector<std::string> out;
    for (std::size_t start = 0, end; (end = dump.find('\n', start)) != std::string::npos;
         start = end + 1)
        out.push_back(dump.substr(start, end - start));
    return out;
}

std::size_t count(const std::string& text, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Holds copies, because the ScriptedIo and the Console end with run. A status of -1 means that the
// program has not returned.
struct Session {
    int status = -1;
    std::vector<std::string> waits;
    std::vector<std::string> wait_colours;
    std::size_t idle = 0;
    std::string output;
    std::string plain_screen;
    std::string screen;
    int row = 0, col = 0;
    std::uint64_t bells = 0;
};

Session run(ScriptedIo::Script script) {
    ScriptedIo io(std::move(script));
    Session r;
    {
        Console console(io);
        r.status = hilperikkola(console, avaa);
        // Screen state has to be read while the Console lives; the outputs are read after it is
        // gone.
        r.screen = dump_text(console.screen());
        r.row = console.screen().row();
        r.col = console.screen().col();
        r.bells = console.screen().bells();
    }
    r.waits = io.waits;
    r.wait_colours = io.wait_colours;
    // If the script never ran dry, the last wait is taken instead. The subtraction relies on there
    // having been at least one wait.
    r.idle = io.first_idle.value_or(io.waits.size() - 1);
    r.output = io.output;
    r.plain_screen = io.plain_screen;
    return r;
}

// All 25 rows: 21 of banner, two blank, the prompt on the 24th and one blank. A dump has no
// trailing spaces, so blank rows are bare line feeds.
constexpr std::string_view banner_screen =
    R"(    *********************************************************************
    *                 JOS KÄYTÄT TÄTÄ WINDOWSISSA                       *
    *        VOIT SUURENTAA / PIENENTÄÄ NÄYTÖN ALT+ENTERILLÄ.           *
    *  ---------------------------------------------------------------  *
    *  -           H  I  L  P  E  R  I  K  K  O  L  A                -  *
    *  ---------------------------------------------------------------  *
    *               Ohjelmassa on ns. piltti suodatin:                  *
    *     Härskeimmät vitsit löytyy isojen ( A-Z ) kirjaimien takaa.    *
    *       Antamalla oikean salasanan pääset lukemaan myös ne.         *
    *  ---------------------------------------------------------------  *
    *   HUOM! Ohjelman tekijä ei ole vastuussa mihinkään menetykseen,   *
    *   kuluihin tai minkäänlaiselle vahingolle, oli se sitten suora,   *
    *      epäsuora tai seurausta ohjelman rakenteesta, oikein tai      *
    *                   väärinkäytöstä johtuvaa.                        *
    *  ---------------------------------------------------------------  *
    *             Kirjainten takaa löytyy yli 300 vitsiä                *
    *                 + näytöllinen sananmuunnoksia,                    *
    *      + paljon  kijr...eiku  kirjt...äs  kirjotus virheitä.        *
    *  ---------------------------------------------------------------  *
    *     Huom! Skandien tai erikoismerkkien takaa ei löydy mitään!     *
    *********************************************************************


ANNA SALASANA ( alle 7 merkkiä pitkä ):

)";

// Just the 8 rows with something to show; the tests add line feeds up to 25 rows.
constexpr std::string_view locked_screen =
    R"(    *********************************************************************
    *                   Pieleen meni, otan osaa.                        *
    *   Puolet vitseistä jää lukematta ja n. 110 kpl sananmuunnoksia.   *
    *         Saat käyttöösi ainoastaan pienet kirjaimet.               *
    *********************************************************************

Paina jotain näppäintä (a-z) tai (A-Z) ja Enteriä
Kirjoita  *  merkki  kun lopetat.
)";

constexpr std::string_view unlocked_screen =
    R"(    *********************************************************************
    *                   JEP! Salasana on oikea!                         *
    *           Saat sekä isot että pienet kirjaimet käyttöön!          *
    *********************************************************************

Paina jotain näppäintä (a-z) tai (A-Z) ja Enteriä
Kirjoita  *  merkki  kun lopetat.
)";

// What stands at the bottom after a page or a refusal. It also tells from a screen whether a key
// was handled.
constexpr std::string_view reprompt =
    "Anna toinen kirjain (a-z....A-Z) Tai kirjoita  *  merkki  kun lopetat.";

TEST(MainFlow, BannerInCyanAndThePromptOnRow24InTheStartupColour) {
    const Session r = run({.keyboard = {"\r"}});
    EXPECT_EQ(r.waits[0], banner_screen);
    const auto colours = rows(r.wait_colours[0]);
    // A colour dump has one character for each cell: a dot where it is blank, else the foreground
    // colour as a digit, here 3 for cyan. The search for anything else must find nothing.
    for (int row = 0; row < 21; ++row)
        EXPECT_EQ(colours[row].find_first_not_of(".3"), std::string::npos) << row;
    EXPECT_EQ(colours[23].find_first_not_of(".7"), std::string::npos);
}

TEST(MainFlow, ResultBoxesAndTheKeyHint) {
    SKIP_WITHOUT_TEST_WORD();
    struct Case {
        std::string word;
        std::string_view screen;
        int typing_row;
    };
    const Case cases[] = {{sana + "\r", unlocked_screen, 7}, {"\r", locked_screen, 8}};
    for (const Case& c : cases) {
        const Session r = run({.keyboard = {c.word}, .standard_input = "x"});
        const std::string at_read = r.waits[1];  // waiting for the first typed line
        // Pads the expected text to a full screen: 18 line feeds after the 7 rows of the unlocked
        // text, 17 after the 8 of the locked one.
        EXPECT_EQ(at_read, std::string(c.screen) + std::string(25 - rows(std::string(c.screen)).size(), '\n'));
        EXPECT_EQ(rows(r.wait_colours[1])[0].find_first_not_of(".7"), std::string::npos);
    }
}

TEST(MainFlow, TheWordDecidesTheLevelForTheWholeRun) {
    SKIP_WITHOUT_TEST_WORD();
    struct Case {
        std::vector<std::string> keyboard;
        bool opens;
    };
    std::string capitals = sana;
    // Shifts each letter by the distance between the cases, which holds as long as the word is
    // made of a-z.
    for (char& c : capitals) c = static_cast<char>(c - 'a' + 'A');
    // The 0x7F would take back the u at an ordinary prompt, leaving the right word; here both keys
    // count and the word is wrong.
    const std::string with_backspace = sana.substr(0, 3) + "u\x7f" + sana.substr(3);
    const std::vector<Case> cases{
        {{sana + "\r"}, true},
        {{"\r"}, false},                      // Enter alone
        {{capitals + "\r"}, false},           // case counts
        {{with_backspace + "\r"}, false},     // the backspace is part of the word
        {{sana + "t\r"}, false},
        {{sana + sana, sana + "\r"}, false},  // stops at the 8th key, the rest is dropped
        {{}, false},                          // no keyboard at all
    };
    for (const Case& c : cases) {
        // Q asks for an upper-half page and * ends the run, so one script shows the level twice:
        // in the bell and in the farewell.
        const Session r = run({.keyboard = c.keyboard, .standard_input = "Q\r*\r"});
        const auto screen = rows(r.screen);
        EXPECT_EQ(screen[12], c.opens ? "Kiitokset kun kokeilit tätä ohjelmaa."
                                      : "Lue myös herjat A-Z kirjainten takaa!!")
            << c.keyboard.size();
        EXPECT_EQ(screen[13], "Paina jotain näppäintä, lopetetaan ohjelma.");
        EXPECT_EQ(r.row, 14);
        EXPECT_EQ(r.col, 0);
        EXPECT_EQ(r.bells, c.opens ? 0u : 1u);  // Q refused only when locked
        // A wrong word is no failure; the run ends with 0 at either level.
        EXPECT_EQ(r.status, 0);
    }
}

// What the unlock step was handed.
std::string handed_text;
// Takes the place of avaa. It copies the characters, since the caller wipes its buffer afterwards,
// and returns false so that the run goes on locked.
bool remember_word(const char* arvaus) {
    handed_text = arvaus;
    return false;
}

// The word the unlock step was handed is the flow's until the step is done, and then wiped when
// it goes (console_test: Console.TheTypedWordIsWipedWhenItMovesAway); no copy of it is left behind in
// the console's buffers either.
TEST(MainFlow, TheTypedWordIsWipedOnceTheUnlockStepHasIt) {
    ScriptedIo io({.keyboard = {"kissa\r"}, .standard_input = "*\r"});
    Console console(io);
    EXPECT_EQ(hilperikkola(console, remember_word), 0);
    EXPECT_EQ(handed_text, "kissa");
    // Looks at the Console object's own bytes as text, which reaches its inner buffers without
    // naming them. The copy in handed_text lies elsewhere and does not disturb the search.
    const std::string_view memory(reinterpret_cast<const char*>(&console), sizeof console);
    EXPECT_EQ(memory.find("kissa"), std::string_view::npos);
}

TEST(MainFlow, StopKeyMidLineEndsTheRunThere) {
    const Session r = run({.keyboard = {"\r"}, .standard_input = "ab*cd\r", .output_on_screen = false});
    const std::string a = utf8(*sivut('a')), b = utf8(*sivut('b'));
    // Nothing but line feeds between the two pages: the reprompt is drawn directly and does not
    // reach redirected output. The * then ends the run before c and d are looked at.
    EXPECT_NE(r.output.find(a + "\n\n" + b + "\n\n\n\n\n"), std::string::npos);
    EXPECT_EQ(r.output.find(utf8(*sivut('c'))), std::string::npos);
    EXPECT_TRUE(r.output.ends_with("Lue myös herjat A-Z kirjainten takaa!!\nPaina jotain näppäintä, lopetetaan ohjelma.\n"));
}

// A dumb terminal: what is drawn directly comes as text to the screen, in the order it was drawn,
// bell and all; the streams go as they would redirected.
TEST(MainFlow, OnAScreenThatDoesNotDrawTheDirectTextsAreAStream) {
    const Session r = run({.keyboard = {"\r"}, .standard_input = "a1*", .typed = false,
                           .output_on_screen = false, .error_on_screen = false, .draws = false});
    std::string banner;
    for (const std::string_view rivi : tekstit::banneri) banner += utf8(rivi);
    // The refusal's control bytes (its bell, its line feeds) go as they are.
    const std::string kielto = "\a" + utf8(tekstit::kielto.substr(1)), kehote = utf8(tekstit::kehote);
    // The reprompt follows the banner at once, because page a, shown between them, went to the
    // output stream.
    EXPECT_TRUE(r.plain_screen.starts_with(banner + kehote)) << r.plain_screen.substr(0, 200);
    // The first reprompt is a's; the refusal of 1 and its own reprompt come right after it.
    EXPECT_NE(r.plain_screen.find(kehote + utf8(tekstit::kehote_lopetus) + kielto + kehote),
              std::string::npos);
    EXPECT_EQ(r.plain_screen.find("\x1b"), std::string::npos);
    EXPECT_NE(r.output.find(utf8(*sivut('a'))), std::string::npos);
    EXPECT_EQ(r.output.find(kehote), std::string::npos);
}

TEST(MainFlow, EndOfInputEndsTheRunWithTheFarewell) {
    SKIP_WITHOUT_TEST_WORD();
    // The script has no *, so the input running out must lead to the same farewell, whether it was
    // typed or came from a redirected stream.
    for (const bool typed : {true, false}) {
        const Session r = run({.keyboard = {sana + "\r"}, .standard_input = "a\n", .typed = typed});
        EXPECT_EQ(rows(r.screen)[12], "Kiitokset kun kokeilit tätä ohjelmaa.");
        EXPECT_EQ(r.status, 0);
    }
}

TEST(MainFlow, EmptyLineChangesNothingButTheEcho) {
    const Session r = run({.keyboard = {"\r"}, .standard_input = "\r\rb"});
    // The two empty lines echo as line feeds below the 8 rows, so b stands on row index 10; its
    // own line feed and the 14 blank rows after it make the 15. With no Enter after b, no page is
    // shown yet.
    EXPECT_EQ(r.waits[r.idle], std::string(locked_screen) + "\n\nb" + std::string(25 - 10, '\n'));
}

TEST(KeyHandler, WhatEachCharacterDoesAtEachLevel) {
    enum What { skip, page, refusal };
    struct Case {
        int merkki;
        What locked, unlocked;
    };
    // The pages are open for both levels here, so it is the range handed to valinta, not a closed
    // page, that makes A a refusal.
    UNLOCK_OR_SKIP();
    const Case cases[] = {
        {'\n', skip, skip},     {'a', page, page},       {'z', page, page},
        {'A', refusal, page},   {'Z', refusal, page},    {'0', refusal, refusal},
        {' ', refusal, refusal}, {'@', refusal, refusal}, {'[', refusal, refusal},
        {'`', refusal, refusal}, {'{', refusal, refusal}, {0x84, refusal, refusal},  // ä
        {0x80, refusal, refusal}, {0xFF, refusal, refusal}, {-1, refusal, refusal},   // end of file
    };
    for (const Case& c : cases) {
        for (const bool unlocked : {false, true}) {
            ScriptedIo io({});
            Console console(io);
            // A marker on the top row: a skipped key leaves it, while a page or a refusal clears
            // the screen.
            console.printf("ennen");
            // The last two arguments carry the level: a-z when locked, A-Z when unlocked. The cast
            // gives valinta the byte as a signed value: 0x84 becomes -124, and 0xFF becomes -1,
            // the same as end of file.
            valinta(console, static_cast<signed char>(c.merkki), unlocked ? 'A' : 'a',
                    unlocked ? 'Z' : 'z');
            const What expected = unlocked ? c.unlocked : c.locked;
            const auto screen = rows(dump_text(console.screen()));
            const auto colours = rows(dump_colours(console.screen()));
            EXPECT_EQ(screen[0] == "ennen", expected == skip) << c.merkki;
            EXPECT_EQ(console.screen().bells(), expected == refusal ? 1u : 0u) << c.merkki;
            if (expected == refusal) {
                EXPECT_EQ(screen[21], "Erikoismerkki tai väärä salasana!!");
                // One digit for each glyph in red, dots for the spaces: words of 13, 3, 5 and 10
                // with three gaps make 34 cells, and 46 blank ones fill the row to 80.
                EXPECT_EQ(colours[21], "4444444444444.444.44444.4444444444" + std::string(46, '.'));
                EXPECT_EQ(screen[24], reprompt);
            }
            if (expected == page) {
                const std::string first = utf8(*sivut(static_cast<char>(c.merkki)));
                EXPECT_EQ(screen[0], first.substr(0, first.find('\n')));
            }
            if (expected != skip) {
                EXPECT_EQ(colours[24].find_first_not_of(".2"), std::string::npos) << c.merkki;
                // The reprompt is green, but the colour must be back at light grey or whatever is
                // drawn next would inherit it.
                EXPECT_EQ(console.screen().attribute(), 0x07);
            }
        }
    }
}

TEST(KeyHandler, WhereTheRepromptLandsAndWhatScrollsAway) {
    struct Case {
        char key;
        // The dump's rows count from 0, hence the - 1 where this is used.
        int reprompt_row;    // 1-based
        unsigned scrolled;   // rows lost off the top
    };
    const Case cases[] = {
        {'a', 24, 0}, {'b', 25, 0}, {'E', 25, 0}, {'l', 25, 1}, {'B', 25, 1}, {'F', 25, 3},
    };
    UNLOCK_OR_SKIP();
    for (const Case& c : cases) {
        ScriptedIo io({});
        Console console(io);
        valinta(console, c.key, 'A', 'Z');
        const auto screen = rows(dump_text(console.screen()));
        EXPECT_EQ(screen[c.reprompt_row - 1], reprompt) << c.key;
        EXPECT_EQ(console.screen().scrolls(), c.scrolled) << c.key;
        const auto page = rows(utf8(*sivut(c.key)) + "\n");
        // Once the screen has scrolled, the page's first row is lost: after F, three rows are gone
        // and the top one shows what was written on the fourth.
        if (c.scrolled == 0) {
            EXPECT_EQ(screen[0], page[0]) << c.key;
        }
    }
}

TEST(KeyHandler, PageBeginningWithALineFeedStartsOnRow2) {
    UNLOCK_OR_SKIP();
    for (const char key : {'c', 'H'}) {
        ScriptedIo io({});
        Console console(io);
        valinta(console, key, 'A', 'Z');
        const auto screen = rows(dump_text(console.screen()));
        const auto page = rows(utf8(*sivut(key)) + "\n");
        // Stops the test before page[1] is read from a page that is too short.
        ASSERT_GE(page.size(), 2u) << key;
        EXPECT_EQ(screen[0], "") << key;
        EXPECT_EQ(screen[1], page[1]) << key;
    }
}

TEST(KeyHandler, TypedLines) {
    struct Case {
        std::string typed;
        std::size_t pages_shown;  // as clear screens after the key hint
        std::uint64_t bells;
    };
    // Each key that is not skipped clears the screen once, so a refusal counts as a page here. The
    // two bytes of the UTF-8 letter must give one bell, not two.
    const Case cases[] = {
        {"a\r", 1, 0},
        {"ab\r", 2, 0},
        {" a\r", 2, 1},           // a refusal, then the page
        {"\xC3\xA4\r", 1, 1},     // ä typed in UTF-8 is one key, refused
    };
    for (const Case& c : cases) {
        ScriptedIo io({.keyboard = {"\r"}, .standard_input = c.typed});
        Console console(io);
        hilperikkola(console, avaa);
        // banner, box, each page or refusal, farewell
        EXPECT_EQ(console.screen().clears(), 3 + c.pages_shown) << c.typed;
        EXPECT_EQ(console.screen().bells(), c.bells) << c.typed;
        // Each view clears the one before it, so after ab the screen holds one reprompt and not
        // two. value() throws if the program never waited on an empty script.
        EXPECT_EQ(count(io.waits[io.first_idle.value()], std::string(reprompt)), 1u) << c.typed;
    }
}

// What a page view costs on the wire stays within the renderer's byte budget.
TEST(KeyHandler, PageViewFitsTheByteBudget) {
    UNLOCK_OR_SKIP();
    ScriptedIo io({});
    Console console(io);
    Renderer renderer;
    // The opening frame is sent first and not measured. The same Renderer and Console then go
    // through all the keys, so each page is measured as it follows the one before it.
    renderer.frame(console.screen());
    for (const char key : page_keys) {
        valinta(console, key, 'A', 'Z');
        const std::size_t sent = renderer.frame(console.screen()).size();
        // The budget is set against the UTF-8 bytes of the page and the reprompt, the text a view
        // has to deliver.
        const std::size_t text = utf8(*sivut(key)).size() + reprompt.size();
        EXPECT_TRUE(ByteBudget::fits(sent, text)) << key << ": " << sent << " bytes for " << text;
    }
}

}  // namespace
