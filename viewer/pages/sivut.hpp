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

// A message of the upper half as the program stores it, sealed with AES-256-GCM: the texts of one
// or more pages in a row, each followed by a zero byte. The build seals a page per message, and
// the web edition the whole half as one deflated message (sinetoi.hpp).
struct Sinetoity {
    std::array<std::uint8_t, 12> nonce;
    std::uint32_t alku;     // where its ciphertext, then its tag, start in Sinetoidut::tavut
    std::uint32_t koko;     // the bytes it opens to
    std::uint32_t salattu;  // the bytes of its ciphertext: koko's, or their deflate's (web)
};

// Where a page's text lies in the bytes that hold its half.
struct Paikka {
    std::uint32_t alku, koko;
};

// The upper half, sealed under the key the unlock word derives with `cost`. Opened, it is the
// messages' bytes one after another, and `sivut` says where in them the texts of A to Z are.
struct Sinetoidut {
    crypto::Argon2id cost;
    std::span<const Sinetoity> viestit;
    std::span<const std::uint8_t> tavut;
    std::span<const Paikka, 26> sivut;
};

// The upper half as the build sealed it.
const Sinetoidut& sinetoidut();

// Opens the upper half of `sinetoidut` with `avain`: true when every message's tag checked out
// and every page lies in what they opened to, followed by a zero byte. On false nothing of it is
// open, and no byte of what was decrypted is left in memory. The opened texts go into the room
// sivumuisti gives for the build's half; a half that needs more, or a message longer than the
// build's longest, does not open.
bool avaa_sivut(std::span<const std::uint8_t, 32> avain,
                const Sinetoidut& sinetoidut = ::sinetoidut());

// Closes the upper half again and wipes its text; the end of a run does this.
void lukitse_sivut();
