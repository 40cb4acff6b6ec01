#pragma once

#include "console/console.hpp"
#include "viewer/pages/sivut.hpp"

#include <array>
#include <optional>
#include <string_view>

// The unlock step: derives the key from the typed word `arvaus` with the cost and salt stored
// with the upper half, and opens the upper half with it. The word is right exactly when every
// page's tag checks out; the key is wiped before this returns.
bool avaa(const char* arvaus, const Sinetoidut& sinetoidut);

// The same for the upper half as built.
bool avaa(const char* arvaus);

// The word as Argon2id takes it: its UTF-8 form, whatever the charset it was typed in. The keys
// come in code page 437, ASCII as itself; a word longer than getpass reads is none. A glyph of
// code page 437 takes at most three bytes.
using Utf8Sana = std::array<char, Console::longest_word * 3>;
std::optional<std::string_view> utf8_sana(std::string_view arvaus, Utf8Sana& sana);

// The keys that type a word written in UTF-8 at the unlock prompt, in code page 437, as the
// console reads them; none where the prompt cannot take it as the right word: an empty word, one
// of more than Console::longest_word keys, a control key, or a character that code page 437
// lacks (the console reads it as another). `virhe` gets the character at fault, when there is one.
using Nappaimet = std::array<char, Console::longest_word>;
std::optional<std::string_view> sanan_nappaimet(std::string_view utf8, Nappaimet& nappaimet,
                                                char32_t* virhe = nullptr);
