/*
 * Checks the command line without a terminal. Arguments go through lue_komento to a Komento, and
 * kerro writes its text to a Captured and returns the exit status; outcome reduces the two to a
 * row the table can compare. The page tests take another path: sivu_tekstina runs on a Console
 * over a ScriptedIo, and what it sent to each stream is compared with the page itself. Whether the
 * upper half is open is kept outside the Console, so it outlives one and the test for Q locks the
 * pages before it prints.
 */
#include "tests/avaus.hpp"
#include "console/cp437.hpp"
#include "console/scripted_io.hpp"
#include "viewer/valitsimet.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Keeps the two streams apart in memory, so a test can tell an error text from ordinary output.
struct Captured final : Streams {
    void write(Stream stream, std::string_view utf8) override {
        (stream == Stream::output ? output : error) += utf8;
    }
    std::string output, error;
};

// Without a line feed, find gives npos and substr takes the whole text; an empty text so gives "",
// as the rows for pelaa and sivu expect.
std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

struct Outcome {
    Komento::Teko teko;
    int status;
    Stream stream;  // where the text goes; nothing goes to the other
    std::string first_line;
};

// What the command line does, in English unless `finnish`.
Outcome outcome(std::vector<std::string_view> arguments, bool kauttaviivaohje = false,
                bool finnish = false) {
    const Komento komento = lue_komento(arguments, kauttaviivaohje);
    Captured streams;
    const int status = kerro(komento, streams, finnish ? Language::finnish : Language::english);
    // A command that writes nothing counts as Stream::output, which is why the silent rows of the
    // table name that stream.
    const bool to_error = !streams.error.empty();
    // The Outcome has room for one stream, so a text split over both has to be caught here.
    EXPECT_TRUE(streams.output.empty() || streams.error.empty());
    return {komento.teko, status, to_error ? Stream::error : Stream::output,
            first_line(to_error ? streams.error : streams.output)};
}

constexpr auto pelaa = Komento::Teko::pelaa, ohje = Komento::Teko::ohje,
               versio = Komento::Teko::versio, sivu = Komento::Teko::sivu,
               virhe = Komento::Teko::virhe;
const std::string usage = "Usage: hilperikkola [-h | -V | --sivu X]";

TEST(Options, WhatEachCommandLineDoes) {
    struct Case {
        std::vector<std::string_view> arguments;
        Outcome want;
    };
    // An unknown option before --help is an error, while --help after a valid --sivu still gives
    // the help. After -- the -h is a plain argument, and -hV is refused whole instead of being
    // read as -h and -V.
    const std::vector<Case> cases = {
        {{}, {pelaa, 0, Stream::output, ""}},
        {{"-h"}, {ohje, 0, Stream::output, usage}},
        {{"--help"}, {ohje, 0, Stream::output, usage}},
        {{"--sivu", "a", "--help"}, {ohje, 0, Stream::output, usage}},
        {{"-V"}, {versio, 0, Stream::output, "hilperikkola " HILPERIKKOLA_VERSION}},
        {{"--version"}, {versio, 0, Stream::output, "hilperikkola " HILPERIKKOLA_VERSION}},
        {{"--sivu", "a"}, {sivu, 0, Stream::output, ""}},
        {{"--sivu=Q"}, {sivu, 0, Stream::output, ""}},
        {{"--", "-h"}, {virhe, 2, Stream::error, "hilperikkola: unexpected argument '-h'"}},
        {{"--bogus"}, {virhe, 2, Stream::error, "hilperikkola: unknown option '--bogus'"}},
        {{"-x", "--help"}, {virhe, 2, Stream::error, "hilperikkola: unknown option '-x'"}},
        {{"-hV"}, {virhe, 2, Stream::error, "hilperikkola: unknown option '-hV'"}},
        {{"kissa"}, {virhe, 2, Stream::error, "hilperikkola: unexpected argument 'kissa'"}},
        {{"-"}, {virhe, 2, Stream::error, "hilperikkola: unexpected argument '-'"}},
        {{"/?"}, {virhe, 2, Stream::error, "hilperikkola: unexpected argument '/?'"}},
        {{"--sivu"}, {virhe, 2, Stream::error, "hilperikkola: the option --sivu needs a letter after it"}},
        {{"--sivu="}, {virhe, 2, Stream::error, "hilperikkola: the option --sivu needs a letter after it"}},
        {{"--sivu", "1"}, {virhe, 2, Stream::error,
                           "hilperikkola: there is no page behind '1' (the pages are a-z and A-Z)"}},
        {{"--sivu", "ab"}, {virhe, 2, Stream::error,
                            "hilperikkola: there is no page behind 'ab' (the pages are a-z and A-Z)"}},
        {{"--sivu", "\xC3\xA4"}, {virhe, 2, Stream::error,
                                  "hilperikkola: there is no page behind '\xC3\xA4' (the pages are a-z and A-Z)"}},
    };
    for (const Case& c : cases) {
        std::string named;
        for (const std::string_view a : c.arguments) named += std::string(a) + ' ';
        const Outcome got = outcome(c.arguments);
        EXPECT_EQ(got.teko, c.want.teko) << named;
        EXPECT_EQ(got.status, c.want.status) << named;
        EXPECT_EQ(got.stream, c.want.stream) << named;
        EXPECT_EQ(got.first_line, c.want.first_line) << named;
    }
}

TEST(Options, AnErrorIsOneLineAndTheUsageUnlessAPageWasMissing) {
    Captured streams;
    kerro(lue_komento(std::vector<std::string_view>{"--bogus"}), streams, Language::english);
    // Compares from just after the first line feed and no further than the usage line, so the help
    // text below it can change freely.
    EXPECT_EQ(streams.error.substr(streams.error.find('\n') + 1, usage.size()), usage);
    Captured missing;
    // The vector is a temporary, but it lives to the end of the full expression, so views into it
    // hold until kerro has returned.
    kerro(lue_komento(std::vector<std::string_view>{"--sivu", "1"}), missing, Language::english);
    EXPECT_EQ(std::count(missing.error.begin(), missing.error.end(), '\n'), 1);
}

// Without the flag the same argument is an error in the table above.
TEST(Options, SlashQuestionMarkIsHelpWhereTheEditionSaysSo) {
    const Outcome got = outcome({"/?"}, true);
    EXPECT_EQ(got.teko, ohje);
    EXPECT_EQ(got.first_line, usage);
}

TEST(Options, TheTextsInFinnish) {
    EXPECT_EQ(outcome({"-h"}, false, true).first_line, "Käyttö: hilperikkola [-h | -V | --sivu X]");
    EXPECT_EQ(outcome({"--bogus"}, false, true).first_line,
              "hilperikkola: tuntematon valitsin '--bogus'");
    EXPECT_EQ(outcome({"-V"}, false, true).first_line, "hilperikkola " HILPERIKKOLA_VERSION);
}

// A page printed as text on a console that draws nothing: the program's plain Io.
struct Printed {
    int status;
    std::string output, error;
};

// The word and Enter arrive as one keyboard burst. An empty word leaves Enter alone, which is
// enough for a page that asks for no word.
Printed print_page(char merkki, std::string word) {
    ScriptedIo io({.keyboard = {word + "\r"}, .output_on_screen = false, .error_on_screen = false});
    int status = 0;
    {
        // The Console is gone before the outputs are copied, so they hold its whole lifetime.
        Console console(io);
        status = sivu_tekstina(console, io, merkki, unlock_without_derivation, Language::english);
    }
    return {status, io.output, io.error};
}

// The expected output of a page. value() throws where sivut has no page to give, so a page of the
// upper half has to be open when this is called.
std::string utf8_page(char merkki) {
    const std::string_view page = sivut(merkki).value();
    std::string out;
    for (const char c : page)
        out += c == '\n' ? std::string_view("\n") : cp437::utf8(static_cast<unsigned char>(c));
    return out + "\n";
}

TEST(Options, APageOfTheLowerHalfAsItsFileHasIt) {
    const Printed p = print_page('k', "");
    EXPECT_EQ(p.status, 0);
    EXPECT_EQ(p.output, utf8_page('k'));
    // No prompt either: a lower-half page never asks for the word.
    EXPECT_EQ(p.error, "");
}

TEST(Options, APageOfTheUpperHalfAfterTheWord) {
    UNLOCK_OR_SKIP();
    // Taken while the pages are open, since after lukitse_sivut there would be nothing to compare
    // with.
    const std::string want = utf8_page('Q');
    lukitse_sivut();
    const Printed p = print_page('Q', std::string(test_word));
    EXPECT_EQ(p.status, 0);
    // The prompt goes to the error stream, so redirected output holds the page and nothing else.
    EXPECT_EQ(p.output, want);
    EXPECT_EQ(p.error, "Unlock word for page Q: \n");
    EXPECT_FALSE(sivut('Q')) << "the upper half stays open";
}

TEST(Options, AWrongWordGivesNoPage) {
    const Printed p = print_page('Q', "kissa");
    EXPECT_EQ(p.status, sivu_lukossa);
    EXPECT_EQ(p.output, "");
    EXPECT_EQ(p.error, "Unlock word for page Q: \nhilperikkola: wrong unlock word, page Q stays locked\n");
}

}  // namespace
