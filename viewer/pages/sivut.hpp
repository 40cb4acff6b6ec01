#pragma once

#include "crypto/crypto.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// The letters that have a page: the lower-case half, open to all, then the upper-case half.
inline constexpr std::string_view page_keys = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The page catalogue: one constant page of jokes, in code page 437, for each letter a-z and A-Z.
// The text is followed by a zero byte in memory, so data() may be handed on as a C string; it
// stays there until the next call (sivumuisti.hpp tells why). The upper half is there only once
// avaa_sivut has opened it.
std::optional<std::string_view> sivut(char merkki);

// One page of the upper half as the program stores it, sealed with AES-256-GCM.
struct Sinetoity {
    std::array<std::uint8_t, 12> nonce;
    std::uint32_t alku;     // where its ciphertext, then its tag, start in Sinetoidut::tavut
    std::uint32_t koko;     // the bytes of its text
    std::uint32_t salattu;  // the bytes of its ciphertext: the text's, or its deflate's (web)
};

// The upper half, sealed under the key the unlock word derives with `cost`.
struct Sinetoidut {
    crypto::Argon2id cost;
    std::span<const Sinetoity, 26> sivut;  // A to Z
    std::span<const std::uint8_t> tavut;
};

// The upper half as the build sealed it.
const Sinetoidut& sinetoidut();

// Opens the upper half of `sinetoidut` with `avain`: true when every page's tag checked out. On
// false nothing of it is open, and no byte of what was decrypted is left in memory. The opened
// texts go into the room sivumuisti gives for the build's half; a half that needs more does not
// open.
bool avaa_sivut(std::span<const std::uint8_t, 32> avain,
                const Sinetoidut& sinetoidut = ::sinetoidut());

// Closes the upper half again and wipes its text; the end of a run does this.
void lukitse_sivut();
