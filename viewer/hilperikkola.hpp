#pragma once

#include <string_view>

class Console;

// The whole run: banner, unlock word, the pages for the typed keys, farewell. `salasana` is the
// digest of the unlock word. Returns the exit status.
int hilperikkola(Console& console, std::string_view salasana);

// The start of a run: the screen cleared and the cyan banner drawn, light grey set for what follows.
void banneri(Console& console);

// What one typed character does: nothing, a page, or a refusal, each of the last two followed by
// the re-prompt. `etu`..`taka` is the range of keys the unlock word opened.
void valinta(Console& console, signed char merkki, signed char etu, signed char taka);
