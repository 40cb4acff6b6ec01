/*
 * Feeds a renderer's output into libvterm's in-memory terminal and compares the resulting grid
 * with the screen model. Bytes go in through feed, which changes only libvterm's state; mismatch
 * then asks the model for its viewport at the terminal's size and reads the terminal back cell by
 * cell, with the cursor last. State carries over from one feed to the next, so frames must be fed
 * in order, and a comparison speaks for everything fed so far. Differences come back as text for a
 * test to print, and an empty string means agreement.
 */
#pragma once

// A real terminal emulator (libvterm) that takes the renderer's bytes, and a cell by cell check of
// what it shows against the screen model. Shared by the tests and the fuzz targets.

#include "console/cp437.hpp"
#include "console/screen.hpp"

#include <vterm.h>

#include <cstdint>
#include <string>
#include <string_view>

class Vterm {
public:
    Vterm(int rows, int cols) : vt_(vterm_new(rows, cols)), rows_(rows), cols_(cols) {
        // Has to be on before the first feed, or each byte of a multi-byte character would be
        // taken as a character of its own.
        vterm_set_utf8(vt_, 1);
        // The screen belongs to vt_ and goes with it in vterm_free, so it is never freed
        // separately.
        screen_ = vterm_obtain_screen(vt_);
        vterm_screen_reset(screen_, 1);
    }
    ~Vterm() { vterm_free(vt_); }
    // A copy would hold the same vt_ and free it a second time.
    Vterm(const Vterm&) = delete;
    Vterm& operator=(const Vterm&) = delete;

    int rows() const { return rows_; }
    int cols() const { return cols_; }

    // libvterm's size and the stored one must change together, since mismatch walks rows_ by cols_
    // cells.
    void resize(int rows, int cols) {
        vterm_set_size(vt_, rows, cols);
        rows_ = rows;
        cols_ = cols;
    }

    void feed(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

    // Where the first difference between the terminal and the model is, and what it is; empty
    // when the terminal shows the model. The terminal shows the model rows around the cursor, as
    // many as fit, and the rest of it is blank on black. Without colour only characters count.
    std::string mismatch(const Screen& model, bool colour) const {
        // Columns come first here, rows first in the constructor and resize.
        const Viewport view = model.viewport(cols_, rows_);

        std::array<char, 64> room;
        // The note is compared in its English wording, so the renderer must write it in English
        // too.
        const std::string_view note =
            view.note ? window_note(Language::english, cols_, rows_, room) : std::string_view();
        for (int row = 0; row < rows_; ++row) {
            for (int col = 0; col < cols_; ++col) {
                const bool in_view = row < view.rows && col < view.columns;
                const bool in_note = view.note && row == rows_ - 1 && col < static_cast<int>(note.size());
                // The view wins over the note where both would cover a cell. view.row turns a
                // terminal row into the model row shown there.
                const Cell want = in_view ? model.at(view.row[row], col)
                                  : in_note ? Cell{static_cast<unsigned char>(note[col])}
                                            : Cell{};
                const VTermScreenCell got = cell(row, col);
                const bool blank = want.blank();
                const bool chars_ok = blank ? shows_blank(got) : shows(got, cp437::unicode[want.ch]);
                // A blank has no ink, so its foreground and blink may differ; its background is
                // visible and is still compared.
                const bool fg_ok = !colour || blank || fg_index(got.fg) == ansi_number(want.foreground());
                const bool bg_ok = !colour || bg_index(got.bg) == ansi_number(want.background());
                const bool blink_ok = !colour || blank || got.attrs.blink == want.blinks();
                if (chars_ok && fg_ok && bg_ok && blink_ok) continue;
                std::string where = "terminal row " + std::to_string(row) + " col " + std::to_string(col);
                where += in_view ? " (model row " + std::to_string(view.row[row]) + ")"
                                 : in_note ? " (the note)" : " (outside the view)";
                return where + ": expected " + describe(want, colour) + ", got " + describe(got, colour);
            }
        }

        // Reached only when every cell agrees, so a cursor difference is never reported over a
        // wrong cell.
        VTermPos cursor;
        vterm_state_get_cursorpos(vterm_obtain_state(vt_), &cursor);
        if (cursor.row != view.cursor_row || cursor.col != view.cursor_col)
            return "cursor: expected terminal row " + std::to_string(view.cursor_row) + " col " +
                   std::to_string(view.cursor_col) + ", got row " + std::to_string(cursor.row) + " col " +
                   std::to_string(cursor.col);
        return {};
    }

private:
    // Both markers are negative because an indexed colour is 0 to 255, so neither can pass for a
    // palette entry.
    static constexpr int default_colour = -1;
    static constexpr int rgb_colour = -2;

    static int index(const VTermColor& c) {
        if (!VTERM_COLOR_IS_INDEXED(&c)) return rgb_colour;
        return c.indexed.idx;
    }
    static int fg_index(const VTermColor& c) {
        // The default flag is tested first: libvterm keeps it beside the colour's type, so a
        // default colour would otherwise be reported as rgb or as an index.
        return VTERM_COLOR_IS_DEFAULT_FG(&c) ? default_colour : index(c);
    }
    static int bg_index(const VTermColor& c) {
        return VTERM_COLOR_IS_DEFAULT_BG(&c) ? default_colour : index(c);
    }

    static bool shows(const VTermScreenCell& got, char32_t code) {
        // A second code point would be a combining mark, and a width of 2 would push the rest of
        // the row aside; neither counts as the plain glyph.
        return got.chars[0] == code && got.chars[1] == 0 && got.width == 1;
    }
    static bool shows_blank(const VTermScreenCell& got) {
        // An erased cell holds no character at all, so clearing counts the same as writing spaces.
        return got.chars[0] == 0 || shows(got, U' ') || shows(got, U'\u00A0');
    }

    static std::string code_point(char32_t code) {
        static constexpr char digits[] = "0123456789ABCDEF";
        std::string hex;
        // Takes four bits at a time from the top: 0x2591 gives 2, 5, 9, 1, and 0xE4 is padded to
        // 00E4.
        for (int shift = 12; shift >= 0; shift -= 4) hex += digits[(code >> shift) & 0xF];
        return "U+" + hex;
    }
    static std::string colour_name(int index) {
        return index == default_colour ? "default" : index == rgb_colour ? "rgb" : std::to_string(index);
    }

    static std::string describe(Cell want, bool colour) {
        std::string out = "byte 0x";
        static constexpr char digits[] = "0123456789abcdef";
        out += digits[want.ch >> 4];
        out += digits[want.ch & 0xF];
        out += want.blank() ? " (blank)" : " " + code_point(cp437::unicode[want.ch]);
        if (colour) {
            if (!want.blank()) out += " fg " + std::to_string(ansi_number(want.foreground()));
            out += " bg " + std::to_string(ansi_number(want.background()));
            if (!want.blank() && want.blinks()) out += " blink";
        }
        return out;
    }
    static std::string describe(const VTermScreenCell& got, bool colour) {
        std::string out = got.chars[0] == 0 ? std::string("empty") : code_point(got.chars[0]);
        // Lists combining marks after the base character: e with an acute accent reads
        // U+0065+U+0301.
        for (int i = 1; i < VTERM_MAX_CHARS_PER_CELL && got.chars[i]; ++i) {
            out += '+';
            out += code_point(got.chars[i]);
        }
        if (got.width != 1) out += " width " + std::to_string(got.width);
        if (colour) {
            out += " fg " + colour_name(fg_index(got.fg)) + " bg " + colour_name(bg_index(got.bg));
            if (got.attrs.blink) out += " blink";
        }
        return out;
    }

    VTermScreenCell cell(int row, int col) const {
        VTermScreenCell c{};
        vterm_screen_get_cell(screen_, VTermPos{row, col}, &c);
        return c;
    }

    VTerm* vt_;
    VTermScreen* screen_;
    int rows_, cols_;
};
