#pragma once

// Ways to the unlocked level for tests, with the build's test word.

#include "crypto/crypto.hpp"
#include "viewer/pages/sivut.hpp"
#include "viewer/salasana.hpp"
#include "test_word.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>

inline constexpr const char* no_test_word =
    "skipped: the build has no HILPERIKKOLA_TEST_WORD for its SALASANA";

// The key the test word derives, derived once per process; nothing without a test word.
inline const std::optional<std::array<std::uint8_t, 32>>& test_word_key() {
    static const auto key = []() -> std::optional<std::array<std::uint8_t, 32>> {
        std::array<std::uint8_t, 32> k;
        if (test_word.empty() || !crypto::derive_key(sinetoidut().cost, test_word, k))
            return std::nullopt;
        return k;
    }();
    return key;
}

// Opens the upper half as the build sealed it; false without a test word.
inline bool open_with_test_word() { return test_word_key() && avaa_sivut(*test_word_key()); }

// The test word as the unlock step gets it from the console: its keys in code page 437.
inline std::string test_word_keys() {
    Nappaimet keys;
    const auto typed = sanan_nappaimet(test_word, keys);
    return typed ? std::string(*typed) : std::string();
}

// The unlock step for runs by the thousand: the word is right when it is the test word, decided
// without the key derivation, and the pages open with the key derived once. The program itself
// always passes the real step.
inline bool unlock_without_derivation(const char* arvaus) {
    if (test_word.empty() || arvaus != test_word_keys()) {
        lukitse_sivut();
        return false;
    }
    return open_with_test_word();
}

// In a GoogleTest test that types the test word.
#define SKIP_WITHOUT_TEST_WORD()                                \
    do {                                                        \
        if (test_word.empty()) GTEST_SKIP() << no_test_word;    \
    } while (0)

// In a GoogleTest test that needs the upper half open.
#define UNLOCK_OR_SKIP()                                                         \
    do {                                                                         \
        SKIP_WITHOUT_TEST_WORD();                                                \
        ASSERT_TRUE(open_with_test_word()) << "the test word did not open A-Z";    \
    } while (0)
