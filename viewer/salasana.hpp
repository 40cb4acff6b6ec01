#pragma once

#include <string_view>

// True when `salasana` has the form of a yescrypt digest as crypt(3) writes it:
// $y$<parameters>$<salt>$<43 characters of hash>.
bool kelvollinen_tiiviste(std::string_view salasana);

// True when the typed word `arvaus` is the word whose digest `salasana` is. A digest that is empty
// or malformed opens nothing.
bool avaa(std::string_view salasana, const char* arvaus);
