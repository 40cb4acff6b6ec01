#pragma once

// Ways to the unlocked level for tests, with the build's test word.

#include "crypto.hpp"
#include "sivut.hpp"
#include "testisana.hpp"

#include <array>
#include <optional>
#include <string_view>

inline constexpr const char* no_test_word =
    "skipped: the build has no HILPERIKKOLA_TEST_WORD for its SALASANA";

// The key the test word derives, derived once per process; nothing without a test word.
inline const std::optional<std::array<std::uint8_t, 32>>& testiavain() {
    static const auto key = []() -> std::optional<std::array<std::uint8_t, 32>> {
        std::array<std::uint8_t, 32> k;
        if (testisana.empty() || !crypto::derive_key(lukitut().hinta, testisana, k))
            return std::nullopt;
        return k;
    }();
    return key;
}

// Opens the upper half as the build sealed it; false without a test word.
inline bool avaa_testisanalla() { return testiavain() && avaa_sivut(*testiavain()); }

// The unlock step for runs by the thousand: the word is right when it is the test word, decided
// without the key derivation, and the pages open with the key derived once. The program itself
// always passes the real step.
inline bool avaa_ilman_johtamista(const char* arvaus) {
    if (testisana.empty() || arvaus != testisana) {
        lukitse_sivut();
        return false;
    }
    return avaa_testisanalla();
}

// In a GoogleTest test that types the test word.
#define SKIP_WITHOUT_TEST_WORD()                                \
    do {                                                        \
        if (testisana.empty()) GTEST_SKIP() << no_test_word;    \
    } while (0)

// In a GoogleTest test that needs the upper half open.
#define UNLOCK_OR_SKIP()                                                         \
    do {                                                                         \
        SKIP_WITHOUT_TEST_WORD();                                                \
        ASSERT_TRUE(avaa_testisanalla()) << "the test word did not open A-Z";    \
    } while (0)
