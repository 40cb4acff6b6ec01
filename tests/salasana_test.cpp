#include "digest.hpp"
#include "salasana.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

TEST(Salasana, OnlyTheExactWordOpens) {
    const std::string kissa = digest_of("kissa");
    struct Case {
        const char* arvaus;
        bool opens;
    };
    const Case cases[] = {
        {"kissa", true}, {"KISSA", false}, {"Kissa", false}, {"kiss", false},
        {"kissat", false}, {"", false}, {"kis\x7fsa", false}, {"koira", false},
    };
    for (const Case& c : cases) EXPECT_EQ(avaa(kissa, c.arvaus), c.opens) << c.arvaus;
}

TEST(Salasana, MalformedOrEmptySettingNeverOpens) {
    const std::string kissa = digest_of("kissa");
    const std::string cases[] = {
        "",
        "kissa",                               // the plain word is no digest
        kissa.substr(0, kissa.size() - 1),     // hash cut short
        kissa + "x",
        "$6$" + kissa.substr(3),               // another method
        "$y$$$" + std::string(43, 'a'),
        kissa.substr(0, kissa.rfind('$')) + "$" + std::string(42, '*') + "a",
    };
    for (const std::string& setting : cases) {
        EXPECT_FALSE(kelvollinen_tiiviste(setting)) << setting;
        EXPECT_FALSE(avaa(setting, "kissa")) << setting;
    }
    EXPECT_TRUE(kelvollinen_tiiviste(kissa));
}

// The digest tool, run without a terminal so that it reads standard input.
struct ToolRun {
    int status;
    std::string output;
};

ToolRun run_tool(const std::string& input) {
    const std::string command = "printf '" + input + "' | setsid -w " HILPERIKKOLA_SALASANA_TOOL " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    std::array<char, 256> chunk;
    while (std::fgets(chunk.data(), chunk.size(), pipe)) output += chunk.data();
    return {WEXITSTATUS(pclose(pipe)), output};
}

TEST(SalasanaTool, PrintsADigestThatOpensWithTheWord) {
    const ToolRun r = run_tool("ankka\\nankka\\n");
    ASSERT_EQ(r.status, 0);
    ASSERT_TRUE(r.output.ends_with("\n"));
    const std::string digest = r.output.substr(0, r.output.size() - 1);
    EXPECT_TRUE(kelvollinen_tiiviste(digest)) << digest;
    EXPECT_TRUE(avaa(digest, "ankka"));
    EXPECT_FALSE(avaa(digest, "ANKKA"));
}

TEST(SalasanaTool, RejectsABadWord) {
    for (const char* input : {"ankk\\nankk\\n", "ankkaa\\nankkaa\\n", "Ankka\\nAnkka\\n",
                              "ank4a\\nank4a\\n", "\\xc3\\xa4ijät\\n\\xc3\\xa4ijät\\n",
                              "ankka\\nkanaa\\n", "ankka\\n", ""}) {
        const ToolRun r = run_tool(input);
        EXPECT_EQ(r.status, 1) << input;
        EXPECT_EQ(r.output, "") << input;
    }
}

}  // namespace
