#pragma once

#include "viewer/pages/sivut.hpp"

// The unlock step: derives the key from the typed word `arvaus` with the cost and salt stored
// with the upper half, and opens the upper half with it. The word is right exactly when every
// page's tag checks out; the key is wiped before this returns.
bool avaa(const char* arvaus, const Sinetoidut& sinetoidut);

// The same for the upper half as built.
bool avaa(const char* arvaus);
