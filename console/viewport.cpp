// What a display of another size shows of the screen, apart from the rest of the screen model:
// the DOS edition, whose display is always the whole screen, links none of it.
#include "console/screen.hpp"

#include <algorithm>

bool Screen::blank_row(int row) const {
    for (int col = 0; col < width; ++col) {
        const Cell c = at(row, col);
        if (!c.blank() || c.background() != Colour::black) return false;
    }
    return true;
}

Viewport Screen::viewport(int columns, int rows) const {
    static_assert(std::tuple_size_v<decltype(Viewport::row)> == height);
    columns = std::max(columns, 1);
    rows = std::max(rows, 1);
    Viewport v{};
    // A single row stays with the screen, as a note would leave it none. At 79 x 25 the note takes
    // one row and v.rows is 24.
    v.note = rows > 1 && (columns < Viewport::least_columns || rows < Viewport::least_rows);
    v.rows = std::min(rows - (v.note ? 1 : 0), height);
    v.columns = std::min(columns, width);

    // The window ends at the cursor's row but never starts above row 0: with 24 rows, a cursor on
    // row 24 gives top 1, one on row 10 gives 0.
    const int top = std::clamp(row_ - v.rows + 1, 0, height - v.rows);
    const int left_out = height - v.rows;
    bool around_cursor_holds_all = true;
    for (int r = 0; r < height; ++r)
        if ((r < top || r >= top + v.rows) && !blank_row(r)) around_cursor_holds_all = false;

    // The blank rows to leave out, nearest the cursor first, below it before above it.
    std::array<bool, height> out{};
    int found = 0;
    if (!around_cursor_holds_all && left_out <= 2) {
        // Starting at distance 1 keeps the cursor's own row, which the search for cursor_row below
        // depends on. With one row to drop, the cursor on 20 and text on 21, a blank row 19 goes.
        for (int distance = 1; distance < height && found < left_out; ++distance) {
            for (const int r : {row_ + distance, row_ - distance}) {
                if (found < left_out && r >= 0 && r < height && blank_row(r)) {
                    out[r] = true;
                    ++found;
                }
            }
        }
    }
    int shown = 0;
    // Dropping exactly left_out rows leaves v.rows entries to fill; with too few blank rows found,
    // the window at top serves instead.
    if (found == left_out && !around_cursor_holds_all) {
        for (int r = 0; r < height; ++r)
            if (!out[r]) v.row[shown++] = static_cast<signed char>(r);
    } else {
        for (int r = top; r < top + v.rows; ++r) v.row[shown++] = static_cast<signed char>(r);
    }
    v.cursor_row = static_cast<int>(std::find(v.row.begin(), v.row.begin() + v.rows, row_) -
                                    v.row.begin());
    v.cursor_col = std::min(col_, v.columns - 1);
    return v;
}

namespace {

// Appends the digits of `n`, 0 to 9999, at `at`.
char* number_text(int n, char* at) {
    std::array<char, 4> backwards{};
    int count = 0;
    // Testing count == 0 gives zero its one digit, and the clamp keeps the digits within the four
    // places of backwards.
    for (int left = std::clamp(n, 0, 9999); count == 0 || left > 0; left /= 10)
        backwards[count++] = static_cast<char>('0' + left % 10);
    while (count > 0) *at++ = backwards[--count];
    return at;
}

char* text(std::string_view words, char* at) { return std::copy(words.begin(), words.end(), at); }

char* size_text(int columns, int rows, char* at) {
    return number_text(rows, text(" x ", number_text(columns, at)));
}

}  // namespace

// The longest note, English with two four-digit numbers, takes 43 of the 64 bytes. The result
// points into room, so it lasts only as long as that buffer.
std::string_view window_note(Language language, int columns, int rows, std::span<char, 64> room) {
    const bool finnish = language == Language::finnish;
    char* at = text(finnish ? "Ikkuna on " : "The window is ", room.data());
    at = size_text(columns, rows, at);
    at = text(finnish ? ", tarvitaan " : "; it needs ", at);
    at = size_text(Viewport::least_columns, Viewport::least_rows, at);
    return {room.data(), static_cast<std::size_t>(at - room.data())};
}
