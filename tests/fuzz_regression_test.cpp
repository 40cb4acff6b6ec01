// Faults the fuzz targets found, kept as cases. They show under the sanitize preset, where
// undefined behaviour stops the test.

#include "console/console.hpp"
#include "console/dump.hpp"
#include "viewer/hilperikkola.hpp"
#include "viewer/salasana.hpp"
#include "console/scripted_io.hpp"

#include <gtest/gtest.h>

#include <string>

// flow_fuzz, the empty input: once the script was used up, a read copied zero bytes from a null
// pointer (memcpy's source must not be null, even for no bytes).
TEST(FuzzRegression, ReadsPastTheEndOfTheScriptGiveNothing) {
    for (const bool typed : {true, false}) {
        ScriptedIo io({.keyboard = {"k"}, .standard_input = "s", .typed = typed});
        char buffer[8];
        EXPECT_EQ(io.read(Input::keyboard, buffer, sizeof buffer, false), 1u);
        EXPECT_EQ(io.read(Input::standard, buffer, sizeof buffer, true), 1u);
        EXPECT_EQ(io.read(Input::keyboard, buffer, sizeof buffer, false), 0u);
        EXPECT_EQ(io.read(Input::standard, buffer, sizeof buffer, true), 0u);
    }
}

TEST(FuzzRegression, TheWholeRunWithNothingTyped) {
    for (const bool typed : {true, false}) {
        ScriptedIo io({.typed = typed});
        Console console(io);
        EXPECT_EQ(hilperikkola(console, avaa), 0);
        EXPECT_NE(dump_text(console.screen()).find("Lue myös herjat A-Z kirjainten takaa!!"),
                  std::string::npos);
    }
}
