#pragma once

#include <string>

class Screen;

// The screen as the page draws it: text, not a picture, so that it can be selected, copied and
// read aloud. Each row is one line of HTML with a span for each run of one colour; the classes
// name the DOS colours (f0-f15 foreground, b0-b7 background, k blink) that the page's style
// sheet paints in the VGA palette.
namespace grid {

// Row `row` of the screen, its trailing black spaces left out.
std::string row_html(const Screen& screen, int row);

}  // namespace grid
