#pragma once

class Console;

// The unlock step: true when the typed word `arvaus` opened the upper half of the pages.
using Avaus = bool (*)(const char* arvaus);

// The whole run: banner, unlock word, the pages for the typed keys, farewell. The program passes
// the real unlock step, `avaa` of salasana.hpp. Returns the exit status.
int hilperikkola(Console& console, Avaus avaa);

// The start of a run: the screen cleared and the cyan banner drawn, light grey set for what follows.
void banneri(Console& console);

// What one typed character does: nothing, a page, or a refusal, each of the last two followed by
// the re-prompt. `etu`..`taka` is the range of keys the unlock word opened.
void valinta(Console& console, signed char merkki, signed char etu, signed char taka);
