#pragma once

#include <string>

class Screen;

// The screen as 25 lines of UTF-8 text, trailing blanks trimmed.
std::string dump_text(const Screen& screen);
// The screen's colours as 25 lines of 80 hex digits, one foreground colour a cell ('.' for a
// blank), with a '/' and the background digit after any cell whose background is not black.
std::string dump_colours(const Screen& screen);
