#include "crypto/argon2_digest.hpp"
#include "tests/avaus.hpp"
#include "console/cp437.hpp"
#include "viewer/pages/page_rules.hpp"
#include "viewer/salasana.hpp"
#include "viewer/pages/sinetoi.hpp"
#include "viewer/pages/sivut.hpp"
#include "viewer/tekstit.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::string_view all_capitals = page_keys.substr(26);

// The program the Program tests read: the one built here, or another edition's named in
// $HILPERIKKOLA_PROGRAM (the web edition's .wasm, say).
std::string program_file() {
    const char* other = std::getenv("HILPERIKKOLA_PROGRAM");
    return other && *other ? other : HILPERIKKOLA_PROGRAM;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What a command prints on standard output, and its exit status.
struct Ran {
    int status;
    std::string output;
};

Ran run(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    std::array<char, 256> chunk;
    while (std::fgets(chunk.data(), chunk.size(), pipe)) output += chunk.data();
    const int status = pclose(pipe);
#ifdef _WIN32
    return {status, output};
#else
    return {WEXITSTATUS(status), output};
#endif
}

std::array<std::uint8_t, 32> derived(const Argon2Digest& digest, std::string_view word) {
    std::array<std::uint8_t, 32> key{};
    EXPECT_TRUE(crypto::derive_key(digest.cost(), word, key));
    return key;
}

bool same(const std::array<std::uint8_t, 32>& key, const std::vector<std::uint8_t>& hash) {
    return std::ranges::equal(key, hash);
}

// The word kissa's digest as Debian's argon2 command made it, with another salt and cost than
// the build's:  printf %s kissa | argon2 CvK1NukFojVNkDFT -id -k 19456 -t 2 -p 1 -l 32 -e
constexpr std::string_view kissa_digest =
    "$argon2id$v=19$m=19456,t=2,p=1$Q3ZLMU51a0ZvalZOa0RGVA$"
    "kugxdoB0A+bRsZcluXtRPb+fxY0AXYwq6yksjmNMQHg";

// Pages A-Z of a fixture, sealed under that digest as the build seals its own.
struct Sealed {
    Argon2Digest digest;
    std::array<std::string, 26> texts;
    Sinetointi sealed;

    Sinetoidut sinetoidut() const {
        return {digest.cost(), sealed.viestit, sealed.tavut, sealed.sivut};
    }
};

Sealed sealed_under(std::string_view digest, Pack pack = nullptr) {
    Sealed f{*parse_digest(digest), {}, {}};
    for (std::size_t i = 0; i < f.texts.size(); ++i)
        f.texts[i] = "Sivu " + std::string(1, all_capitals[i]) + std::string(i, '!');
    f.sealed =
        *sinetoi(std::span<const std::uint8_t, 32>(f.digest.hash.data(), 32), f.texts, pack);
    return f;
}

// The whole half as one message, as the web edition seals it, here without its deflate, which
// only the browser undoes.
std::optional<std::string> as_it_is(const std::string& bytes) { return bytes; }

const Sealed& kissa() {
    static const Sealed fixture = sealed_under(kissa_digest);
    return fixture;
}

// A word with letters beyond ASCII, made as the README shows, from its UTF-8 form:
//   printf %s kää | argon2 Rm9ybmFsbHlTYWx0 -id -k 19456 -t 2 -p 1 -l 32 -e
constexpr std::string_view kaa_digest =
    "$argon2id$v=19$m=19456,t=2,p=1$Um05eWJtRnNiSGxUWVd4MA$"
    "Gl/7KYla7bkxdNnVIKXUkVl3IbF9W9tKaiVly5hLYvQ";

void expect_locked(const char* what) {
    for (const char key : all_capitals) EXPECT_FALSE(sivut(key)) << what << ": page " << key;
}

TEST(Unlock, OnlyTheExactWordOpensAndThenAllOfTheUpperHalf) {
    struct Case {
        const char* arvaus;
        bool opens;
    };
    const Case cases[] = {
        {"kissa", true}, {"KISSA", false}, {"Kissa", false}, {"kiss", false}, {"kissat", false},
        {"", false},     {"kis\x7fsa", false}, {"koira", false},
    };
    for (const Case& c : cases) {
        lukitse_sivut();
        EXPECT_EQ(avaa(c.arvaus, kissa().sinetoidut()), c.opens) << c.arvaus;
        if (!c.opens) {
            expect_locked(c.arvaus);
            continue;
        }
        for (std::size_t i = 0; i < all_capitals.size(); ++i) {
            const auto page = sivut(all_capitals[i]);
            ASSERT_TRUE(page) << all_capitals[i];
            EXPECT_EQ(*page, kissa().texts[i]);
            EXPECT_EQ(page->data()[page->size()], '\0');
        }
    }
    lukitse_sivut();
    expect_locked("closed again");
}

// The console has the typed keys in code page 437 (ä is 0x84); the digest was made of the word's
// UTF-8, as anywhere else.
TEST(Unlock, AWordWithScandinavianLettersOpensAsItsUtf8) {
    const Sealed kaa = sealed_under(kaa_digest);
    struct Case {
        const char* arvaus;
        bool opens;
    };
    const Case cases[] = {
        {"k\x84\x84", true},       // kää as the console reads it
        {"k\xC3\xA4\xC3\xA4", false},  // its UTF-8 typed as bytes: other keys
        {"ka\x84", false},
        {"k\x8E\x8E", false},      // KÄÄ's capitals
    };
    for (const Case& c : cases) {
        lukitse_sivut();
        EXPECT_EQ(avaa(c.arvaus, kaa.sinetoidut()), c.opens) << c.arvaus;
    }
    lukitse_sivut();
}

// Any byte of the stored data changed, a copy of it opened with the right word: locked, with
// nothing of the half left open. The unchanged copy opens.
TEST(Unlock, AChangedByteOfTheStoredDataKeepsItLocked) {
    const Sealed& k = kissa();
    const Sinetoity& m = k.sealed.viestit['M' - 'A'];
    enum Part { sealed_byte, nonce_byte, length, place_length, place_start };
    struct Case {
        const char* what;
        Part part;
        std::size_t at;
    };
    const Case cases[] = {
        {"nothing", sealed_byte, SIZE_MAX},
        {"first byte of A's ciphertext", sealed_byte, 0},
        {"a byte in the middle of M's ciphertext", sealed_byte, m.alku + m.koko / 2},
        {"first byte of M's tag", sealed_byte, m.alku + m.koko},
        {"last byte of M's tag", sealed_byte, m.alku + m.koko + crypto::tag_size - 1},
        {"last byte of Z's tag", sealed_byte, k.sealed.tavut.size() - 1},
        {"a byte of Q's nonce", nonce_byte, 'Q' - 'A'},
        {"M's length one short", length, 'M' - 'A'},
        {"B's text one short, so no zero byte after it", place_length, 'B' - 'A'},
        {"Z's text beyond the opened half", place_start, 'Z' - 'A'},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = k.sealed.tavut;
        std::vector<Sinetoity> messages = k.sealed.viestit;
        std::array<Paikka, 26> places = k.sealed.sivut;
        if (c.part == sealed_byte && c.at != SIZE_MAX) bytes.at(c.at) ^= 0x01;
        if (c.part == nonce_byte) messages.at(c.at).nonce[5] ^= 0x80;
        if (c.part == length) --messages.at(c.at).koko;
        if (c.part == place_length) --places.at(c.at).koko;
        if (c.part == place_start) places.at(c.at).alku += 1000;
        lukitse_sivut();
        const bool opens = avaa("kissa", Sinetoidut{k.digest.cost(), messages, bytes, places});
        EXPECT_EQ(opens, c.at == SIZE_MAX) << c.what;
        if (!opens) expect_locked(c.what);
    }
}

// Sealed as one message, the half opens to the same pages; a byte changed anywhere in it keeps all
// of it locked.
TEST(Unlock, TheHalfAsOneMessageOpensToTheSamePages) {
    const Sealed one = sealed_under(kissa_digest, as_it_is);
    ASSERT_EQ(one.sealed.viestit.size(), 1u);
    lukitse_sivut();
    ASSERT_TRUE(avaa("kissa", one.sinetoidut()));
    for (std::size_t i = 0; i < all_capitals.size(); ++i)
        EXPECT_EQ(sivut(all_capitals[i]), kissa().texts[i]) << all_capitals[i];
    for (const std::size_t at : {std::size_t{0}, one.sealed.tavut.size() / 2}) {
        std::vector<std::uint8_t> bytes = one.sealed.tavut;
        bytes[at] ^= 0x20;
        lukitse_sivut();
        EXPECT_FALSE(avaa("kissa", Sinetoidut{one.digest.cost(), one.sealed.viestit, bytes,
                                              one.sealed.sivut}))
            << "byte " << at;
        expect_locked("one message with a changed byte");
    }
    lukitse_sivut();
}

TEST(Unlock, TheBuildsOwnDataWithAFlippedByteKeepsItLocked) {
    UNLOCK_OR_SKIP();
    const Sinetoidut& built = sinetoidut();
    std::vector<std::uint8_t> bytes(built.tavut.begin(), built.tavut.end());
    bytes.at(built.viestit.back().alku + 7) ^= 0x04;
    EXPECT_FALSE(avaa(test_word_keys().c_str(),
                      Sinetoidut{built.cost, built.viestit, bytes, built.sivut}));
    expect_locked("the build's data with a flipped byte");
    EXPECT_TRUE(avaa(test_word_keys().c_str()));
}

TEST(Digest, ReadsTheArgon2CommandsFormAndWritesItBack) {
    const auto d = parse_digest(kissa_digest);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->memory_kib, 19456u);
    EXPECT_EQ(d->passes, 2u);
    EXPECT_EQ(d->lanes, 1u);
    EXPECT_EQ(std::string(d->salt.begin(), d->salt.end()), "CvK1NukFojVNkDFT");
    EXPECT_EQ(d->hash.size(), 32u);
    EXPECT_EQ(format_digest(*d), kissa_digest);
}

TEST(Digest, RefusesWhatIsNotThatForm) {
    const std::string good(kissa_digest);
    const std::string salt = "Q3ZLMU51a0ZvalZOa0RGVA", hash = "kugxdoB0A+bRsZcluXtRPb+fxY0AXYwq6yksjmNMQHg";
    const std::string head = "$argon2id$v=19$m=19456,t=2,p=1$";
    const std::string cases[] = {
        "",
        "kissa",
        "$argon2i$v=19$m=19456,t=2,p=1$" + salt + "$" + hash,
        "$argon2id$v=16$m=19456,t=2,p=1$" + salt + "$" + hash,
        "$argon2id$v=19$m=19456,t=2$" + salt + "$" + hash,
        "$argon2id$v=19$m=019456,t=2,p=1$" + salt + "$" + hash,
        "$argon2id$v=19$m=-1,t=2,p=1$" + salt + "$" + hash,
        "$argon2id$v=19$m=99999999999,t=2,p=1$" + salt + "$" + hash,
        head + salt,
        head + "$" + hash,                      // no salt
        head + salt + "$" + hash + "$",
        head + salt + "==$" + hash,             // padding
        head + salt + "$" + hash + "=",
        head + salt + "$" + hash.substr(0, 42) + "h",  // bits beyond the last byte
        head + salt + "$" + hash.substr(0, 40),        // 30 bytes
        head + salt + "$" + hash + "AAAA",             // 35 bytes
        head + salt + "$" + hash.substr(0, 20) + "*" + hash.substr(21),
    };
    for (const std::string& text : cases) EXPECT_FALSE(parse_digest(text)) << text;
    EXPECT_TRUE(parse_digest(good));
}

// libgcrypt derives the bytes the reference command does, and the digest is written the same way.
TEST(Digest, SameBytesAsTheArgon2Command) {
    if (std::string_view(ARGON2_PROGRAM).empty()) GTEST_SKIP() << "no argon2 (Debian: argon2)";
    for (const char* cost : {"-k 19456 -t 2 -p 1", "-m 15 -t 3 -p 1", "-k 24576 -t 2 -p 3"}) {
        const Ran r = run("printf %s ankka | " ARGON2_PROGRAM " suolaa16merkkia0 -id " +
                          std::string(cost) + " -l 32 -e");
        ASSERT_EQ(r.status, 0) << cost;
        const std::string printed = r.output.substr(0, r.output.find('\n'));
        const auto d = parse_digest(printed);
        ASSERT_TRUE(d) << printed;
        EXPECT_TRUE(same(derived(*d, "ankka"), d->hash)) << cost;
        EXPECT_EQ(format_digest(*d), printed);
    }
}

// The digest tool is a Unix program: a Windows build has none.
bool no_tool() { return std::string_view(HILPERIKKOLA_SALASANA_TOOL).empty(); }

// The digest tool, run without a terminal so that it reads standard input.
Ran run_tool(const std::string& input) {
    return run("printf '" + input + "' | setsid -w " HILPERIKKOLA_SALASANA_TOOL " 2>/dev/null");
}

TEST(SalasanaTool, PrintsAFreshDigestOfTheWord) {
    if (no_tool()) GTEST_SKIP() << "no digest tool in this build";
    std::vector<std::string> printed;
    for (int i = 0; i < 2; ++i) {
        const Ran r = run_tool("ankka\\nankka\\n");
        ASSERT_EQ(r.status, 0);
        ASSERT_TRUE(r.output.ends_with("\n"));
        printed.push_back(r.output.substr(0, r.output.size() - 1));
        const auto d = parse_digest(printed.back());
        ASSERT_TRUE(d) << printed.back();
        EXPECT_EQ(d->salt.size(), 16u);
        EXPECT_GE(d->memory_kib, 19456u);
        EXPECT_GE(d->passes, 2u);
        EXPECT_TRUE(same(derived(*d, "ankka"), d->hash));
        EXPECT_FALSE(same(derived(*d, "ANKKA"), d->hash));
    }
    EXPECT_NE(printed[0], printed[1]);
}

// Any word the prompt can take, 1 to 8 keys, is hashed as its UTF-8, as the program and the
// argon2 command hash it.
TEST(SalasanaTool, TakesTheWordsThePromptTakes) {
    if (no_tool()) GTEST_SKIP() << "no digest tool in this build";
    for (const std::string word : {"k", "k\xc3\xa4\xc3\xa4", "\xc3\x85ke 8!", "abcdefgh",
                                   "\xc3\xa4\xc3\xb6\xc3\xa5\xc3\x84\xc3\x96\xc3\x85\xc3\xa9\xc3\xbc"}) {
        std::string escaped;
        for (const char c : word) {
            char octal[8];  // as sh's printf takes a byte
            std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned char>(c));
            escaped += octal;
        }
        const Ran r = run_tool(escaped + "\\n" + escaped + "\\n");
        ASSERT_EQ(r.status, 0) << word;
        const auto d = parse_digest(r.output.substr(0, r.output.size() - 1));
        ASSERT_TRUE(d) << word;
        EXPECT_TRUE(same(derived(*d, word), d->hash)) << word;
    }
}

TEST(SalasanaTool, RejectsAWordThePromptCannotTake) {
    if (no_tool()) GTEST_SKIP() << "no digest tool in this build";
    for (const char* input : {"abcdefghi\\nabcdefghi\\n", "\\n\\n", "a\\tb\\na\\tb\\n",
                              "\\342\\202\\254uro\\n\\342\\202\\254uro\\n",
                              "k\\344\\344\\nk\\344\\344\\n", "ankka\\nkanaa\\n", "ankka\\n", ""}) {
        const Ran r = run_tool(input);
        EXPECT_EQ(r.status, 1) << input;
        EXPECT_EQ(r.output, "") << input;
    }
}

// The lines of the page files of one half of at least 16 bytes, in code page 437 and in UTF-8.
struct Lines {
    std::vector<std::string> cp437, utf8;
};

Lines long_lines(std::string_view letters) {
    Lines out;
    for (const char key : letters) {
        const std::string utf8 = read_file(PAGES_DIR "/" + pages::page_file(key));
        const std::string cp437 = pages::check_page(utf8.substr(0, utf8.size() - 1)).cp437;
        for (const auto& [text, lines] : {std::pair{&utf8, &out.utf8}, std::pair{&cp437, &out.cp437}}) {
            std::istringstream in(*text);
            for (std::string line; std::getline(in, line);)
                if (line.size() >= 16) lines->push_back(line);
        }
    }
    return out;
}

bool in_lower_half_or_screen_texts(const std::string& cp437_line) {
    for (char key = 'a'; key <= 'z'; ++key)
        if (sivut(key)->find(cp437_line) != std::string_view::npos) return true;
    return std::ranges::any_of(tekstit::kaikki, [&](std::string_view text) {
        return text.find(cp437_line) != std::string_view::npos;
    });
}

TEST(Program, HoldsNoLineOfTheUpperHalfNorTheHash) {
    const std::string program = read_file(program_file());
    ASSERT_GT(program.size(), 10'000u);
    const Lines upper = long_lines(all_capitals);
    ASSERT_EQ(upper.cp437.size(), upper.utf8.size());
    std::size_t scanned = 0;
    for (std::size_t i = 0; i < upper.cp437.size(); ++i) {
        if (in_lower_half_or_screen_texts(upper.cp437[i])) continue;
        ++scanned;
        EXPECT_EQ(program.find(upper.cp437[i]), std::string::npos) << upper.utf8[i];
        EXPECT_EQ(program.find(upper.utf8[i]), std::string::npos) << upper.utf8[i];
    }
    EXPECT_GT(scanned, upper.cp437.size() / 2);

    const std::string setting = read_file(HILPERIKKOLA_SALASANA_FILE);
    const auto digest = parse_digest(setting.substr(0, setting.size() - 1));
    ASSERT_TRUE(digest);
    const std::string hash_text = setting.substr(setting.rfind('$') + 1, 43);
    EXPECT_EQ(program.find(std::string(digest->hash.begin(), digest->hash.end())), std::string::npos);
    EXPECT_EQ(program.find(hash_text), std::string::npos);
}

TEST(Program, HoldsTheLowerHalf) {
    const std::string program = read_file(program_file());
    const Lines lower = long_lines("abcdefghijklmnopqrstuvwxyz");
    ASSERT_FALSE(lower.cp437.empty());
    for (const std::string& line : lower.cp437)
        EXPECT_NE(program.find(line), std::string::npos) << line;
}

}  // namespace
