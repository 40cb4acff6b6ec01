#include "console/console.hpp"
#include "console/dump.hpp"
#include "console/scripted_io.hpp"

#include <gtest/gtest.h>

#include <utility>

#include <string>
#include <vector>

namespace {

std::string row_of(const Screen& screen, int row) {
    const std::string text = dump_text(screen);
    std::size_t start = 0;
    for (int i = 0; i < row; ++i) start = text.find('\n', start) + 1;
    return text.substr(start, text.find('\n', start) - start);
}

std::vector<int> read_all(Console& console) {
    std::vector<int> got;
    for (int c; (c = console.fgetc()) != Console::eof;) got.push_back(c);
    return got;
}

TEST(Console, ATypedLineArrivesAKeyAtATimeWithOneLineFeed) {
    ScriptedIo io({.standard_input = "abc\rd"});
    Console console(io);
    EXPECT_EQ(console.fgetc(), 'a');
    EXPECT_EQ(console.fgetc(), 'b');
    EXPECT_EQ(console.fgetc(), 'c');
    EXPECT_EQ(console.fgetc(), '\n');
    const std::size_t waits = io.waits.size();
    EXPECT_EQ(console.fgetc(), 'd');  // the fifth call waits for the next line
    EXPECT_GT(io.waits.size(), waits);
    EXPECT_EQ(row_of(console.screen(), 0), "abc");
    EXPECT_EQ(row_of(console.screen(), 1), "d");
}

TEST(Console, LineEditingAndEcho) {
    struct Case {
        std::string typed;
        std::vector<int> keys;
        std::string echo;
    };
    const std::vector<Case> cases{
        {"kisa\x7fsa\r", {'k', 'i', 's', 's', 'a', '\n'}, "kissa"},    // erase
        {"ab\bc\r", {'a', 'c', '\n'}, "ac"},                           // backspace erases too
        {"roska\x15hyv\xC3\xA4\r", {'h', 'y', 'v', 0x84, '\n'}, "hyvä"},  // kill, then UTF-8 ä
        {"a\x01\r", {'a', 0x01, '\n'}, "a^A"},                          // a control key as ^A
        {"\x7f\x7f" "a\r", {'a', '\n'}, "a"},                           // nothing to erase
        {"\xE2\x82\xAC\r", {0xA8, '\n'}, "¿"},                          // no € in the code page
    };
    for (const Case& c : cases) {
        ScriptedIo io({.standard_input = c.typed});
        Console console(io);
        EXPECT_EQ(read_all(console), c.keys) << c.typed;
        EXPECT_EQ(row_of(console.screen(), 0), c.echo) << c.typed;
    }
}

TEST(Console, EchoErasedAcrossTheWrapAndTheScroll) {
    ScriptedIo io({.standard_input = std::string(85, 'x') + "\x15ok\r"});
    Console console(io);
    console.printf(std::string(24, '\n'));  // typing starts on the last row
    read_all(console);
    EXPECT_EQ(row_of(console.screen(), 23), "ok");
    EXPECT_EQ(row_of(console.screen(), 24), "");
}

TEST(Console, EndOfInput) {
    struct Case {
        std::string input;
        bool typed;
        std::vector<int> keys;
    };
    const std::vector<Case> cases{
        {"a\r\x04", true, {'a', '\n'}},       // Ctrl-D on an empty line
        {"ab\x04" "c\r", true, {'a', 'b', 'c', '\n'}},  // Ctrl-D hands over a started line
        {"a\x1a" "b", false, {'a'}},          // Ctrl-Z byte in redirected input
        {"a\nb", false, {'a', '\n', 'b'}},    // redirected: bytes as they come
        {"\xC3\xA4\xFF", false, {0x84, 0xFF}},  // a UTF-8 sequence is one key; a stray byte stays
    };
    for (const Case& c : cases) {
        ScriptedIo io({.standard_input = c.input, .typed = c.typed});
        Console console(io);
        EXPECT_EQ(read_all(console), c.keys) << c.input;
        EXPECT_EQ(console.fgetc(), Console::eof);  // and stays ended
    }
}

TEST(Console, GetpassStopsAtEnterOrTheEighthKeyAndDropsWhatIsLeft) {
    struct Case {
        std::vector<std::string> keyboard;
        std::string word;
        int next_key;
    };
    const std::vector<Case> cases{
        {{"vitsi\r", "x"}, "vitsi", 'x'},
        {{"abcdefghij", "x"}, "abcdefgh", 'x'},   // "ij" typed ahead is discarded
        {{"vi\x7fsi\x03\r", "x"}, "vi\x7fsi\x03", 'x'},  // backspace and Ctrl-C are stored
        {{"\r"}, "", Console::eof},
        {{"h\xC3\xA4\r"}, "h\x84", Console::eof},
    };
    for (const Case& c : cases) {
        ScriptedIo io({.keyboard = c.keyboard});
        Console console(io);
        EXPECT_EQ(std::string(console.getpass("? ").c_str()), c.word);
        EXPECT_EQ(console.getch(), c.next_key);
        EXPECT_EQ(row_of(console.screen(), 0), "?");  // the prompt shows, the word does not
        EXPECT_EQ(console.screen().row(), 1);          // CR LF after the word
        EXPECT_EQ(console.screen().col(), 0);
    }
}

TEST(Console, WithoutAKeyboardKeysComeFromStandardInput) {
    ScriptedIo io({.standard_input = "\na*", .typed = false, .keyboard_is_standard_input = true});
    Console console(io);
    EXPECT_EQ(std::string(console.getpass("?").c_str()), "");
    EXPECT_EQ(console.fgetc(), 'a');
    EXPECT_EQ(console.getch(), '*');
    EXPECT_EQ(console.getch(), Console::eof);
}

// Without a keyboard the word is the first line of standard input: its first 8 keys, the rest of
// the line dropped.
TEST(Console, WithoutAKeyboardTheWordIsTheFirstLine) {
    ScriptedIo io({.standard_input = "abcdefghijk\nb*", .typed = false,
                   .keyboard_is_standard_input = true});
    Console console(io);
    EXPECT_EQ(std::string(console.getpass("?").c_str()), "abcdefgh");
    EXPECT_EQ(console.fgetc(), 'b');
    EXPECT_EQ(console.getch(), '*');
}

// The typed word's buffer is wiped when the word goes, as it is when the word moves away: the
// object moved from holds nothing of it, not even past the end of its C string.
TEST(Console, TheTypedWordIsWipedWhenItMovesAway) {
    ScriptedIo io({.keyboard = {std::string("kis\0sa\r", 7)}});
    Console console(io);
    Console::TypedWord word = console.getpass("?");
    EXPECT_STREQ(word.c_str(), "kis");
    EXPECT_EQ(std::string(word.c_str(), 6), std::string("kis\0sa", 6));
    const Console::TypedWord moved = std::move(word);
    EXPECT_EQ(std::string(moved.c_str(), 6), std::string("kis\0sa", 6));
    EXPECT_EQ(std::string(word.c_str(), Console::longest_word + 1),
              std::string(Console::longest_word + 1, '\0'));
}

// A byte that cannot start UTF-8, or a sequence that the next byte breaks, is a key at once; a
// sequence split between two reads still waits for its end.
TEST(Console, BrokenUtf8IsAKeyAtOnce) {
    struct Case {
        std::vector<std::string> keyboard;
        std::string word;
    };
    const std::vector<Case> cases{
        {{"\xE4\r"}, "\xE4"},                  // a Latin-1 ä
        {{"\xFF\r"}, "\xFF"},                  // starts nothing
        {{"\xE0\x80\r"}, "\xE0\x80"},          // an overlong form's second byte
        {{"\xF0\x9F\r"}, "\xF0\x9F"},          // half of an emoji, then Enter
        {{"h\xC3", "\xA4\r"}, "h\x84"},        // ä split between two reads
    };
    for (const Case& c : cases) {
        ScriptedIo io({.keyboard = c.keyboard});
        Console console(io);
        EXPECT_EQ(std::string(console.getpass("? ").c_str()), c.word) << c.keyboard[0];
    }
}

// A line holds 4095 keys; past that a key rings the bell and is dropped, while erase and Enter
// still work.
TEST(Console, AFullLineRingsTheBellForEachKeyItDrops) {
    const std::string full(4095, 'a');
    ScriptedIo io({.standard_input = full + "bc\x7f" "d\r"});
    Console console(io);
    const std::vector<int> keys = read_all(console);
    std::vector<int> wanted(4094, 'a');
    wanted.push_back('d');
    wanted.push_back('\n');
    EXPECT_EQ(keys, wanted);
    EXPECT_EQ(console.screen().bells(), 2u);
}

// One key press, whatever it sent: the rest of an arrow key's sequence goes, and the start of a
// UTF-8 sequence without its rest is not kept waiting.
TEST(Console, GetchTakesOneKeyPressWhole) {
    for (const auto& [press, key] : {std::pair<std::string, int>{"\x1b[A", 0x1b}, {"\xE4", 0xE4}}) {
        ScriptedIo io({.keyboard = {press, "q"}});
        Console console(io);
        EXPECT_EQ(console.getch(), key) << press;
        EXPECT_EQ(console.getch(), 'q') << press;
    }
}

TEST(Console, RedirectedStreamsGetUtf8WithPlainLineFeeds) {
    ScriptedIo io({.output_on_screen = false, .error_on_screen = false});
    Console console(io);
    console.printf("Hyv\x84\x84 y\x94t\x84!\n");
    console.puts("Loppu");
    console.getpass("Sana:");
    EXPECT_EQ(io.output, "Hyvää yötä!\nLoppu\n\n");
    EXPECT_EQ(io.error, "Sana:");
    EXPECT_EQ(dump_text(console.screen()), std::string(25, '\n'));
}

}  // namespace
