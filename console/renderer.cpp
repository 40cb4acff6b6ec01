#include "console/renderer.hpp"

#include "console/cp437.hpp"

#include <algorithm>

namespace {

int fg_code(unsigned char attr) {
    const int ansi = ansi_number(foreground(attr));
    return (ansi >= 8 ? 90 - 8 : 30) + ansi;
}
int bg_code(unsigned char attr) { return 40 + ansi_number(background(attr)); }

// The colours of a cleared terminal: its black, with the foreground left as it is.
unsigned char on_black(unsigned char attr) { return attribute_of(foreground(attr)); }

void append_number(std::string& out, int n) { out += std::to_string(n); }

}  // namespace

void Renderer::resize(int columns, int rows) {
    columns_ = std::max(columns, 1);
    rows_ = std::max(rows, 1);
    valid_ = false;
}

// Two cells look alike on the terminal: blanks of one background match whatever their foreground.
bool Renderer::same(const Shown& shown, Cell cell) const {
    if (!shown.known) return false;
    const Cell a = shown.cell;
    if (a.blank() && cell.blank()) return !colour_ || a.background() == cell.background();
    return a.ch == cell.ch && (!colour_ || a.attr == cell.attr);
}

std::string Renderer::frame(const Screen& screen) {
    out_.clear();
    const Viewport view = screen.viewport(columns_, rows_);
    const int rows = view.rows;
    const int cols = view.columns;

    const auto scrolled = screen.scrolls() - scrolls_;
    const bool moved = !valid_ || view.row != view_.row || view.rows != view_.rows;
    view_ = view;
    const bool repainted =
        moved || screen.clears() != clears_ || scrolled >= static_cast<std::uint64_t>(rows);
    if (repainted)
        repaint_base();
    else if (scrolled > 0 && view.contiguous())  // rows left out do not scroll as one block
        scroll_up(static_cast<int>(scrolled));
    out_.append(screen.bells_since(bells_), '\a');
    clears_ = screen.clears();
    scrolls_ = screen.scrolls();
    bells_ = screen.bells();

    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            const Cell cell = screen.at(view.row[row], col);
            if (same(shown_[row * cols + col], cell)) continue;
            move(row, col, screen);
            draw(row, col, cell);
        }
    }
    if (repainted && view.note) draw_note();
    move(view.cursor_row, view.cursor_col, screen);
    return out_;
}

// Clears the whole terminal to black and starts from a blank screen.
void Renderer::repaint_base() {
    if (colour_) {
        set_colour(attr_ ? on_black(*attr_) : Screen::startup_attribute, true);
    } else if (!attr_) {
        out_ += "\x1b[0m";
        attr_ = Screen::startup_attribute;
    }
    out_ += "\x1b[H\x1b[2J";
    cursor_row_ = cursor_col_ = 0;
    cursor_known_ = true;
    pending_wrap_ = false;
    shown_.assign(view_.rows * view_.columns, Shown{Cell{' ', Screen::startup_attribute}, true});
    valid_ = true;
}

// Scrolls the terminal's copy of the screen up, as the model did, instead of redrawing it.
void Renderer::scroll_up(int rows) {
    const int view = view_.rows;
    const int cols = view_.columns;
    if (colour_ && attr_) set_colour(on_black(*attr_), true);
    if (rows_ > view) {  // only our rows may move: limit the scroll to them
        out_ += "\x1b[1;";
        append_number(out_, view);
        out_ += "r";
    }
    out_ += "\x1b[";
    append_number(out_, view);
    out_ += "H";
    out_.append(rows, '\n');
    cursor_row_ = view - 1;
    cursor_col_ = 0;
    if (rows_ > view) {
        out_ += "\x1b[r";  // which also takes the cursor home
        cursor_row_ = 0;
    }
    cursor_known_ = true;
    pending_wrap_ = false;

    // The rows scrolled in are blank in the background just set, as after a clear.
    std::move(shown_.begin() + rows * cols, shown_.end(), shown_.begin());
    std::fill(shown_.end() - rows * cols, shown_.end(),
              Shown{Cell{' ', Screen::startup_attribute}, true});
}

void Renderer::move(int row, int col, const Screen& screen) {
    if (cursor_known_ && !pending_wrap_ && row == cursor_row_ && col == cursor_col_) return;
    // A carriage return ends a pending wrap only where it moves the cursor: not on a terminal
    // one column wide.
    const bool return_works = cursor_known_ && !(pending_wrap_ && cursor_col_ == 0);
    if (return_works && col == 0 && row >= cursor_row_ && row - cursor_row_ <= 3) {
        out_ += '\r';  // carriage return, then line feeds down
        out_.append(row - cursor_row_, '\n');
    } else if (cursor_known_ && !pending_wrap_ && row == cursor_row_ && col > cursor_col_) {
        // Forward on the same row: redraw a short gap that already shows right, or skip it.
        bool redraw = col - cursor_col_ <= 3;
        for (int c = cursor_col_; redraw && c < col; ++c) {
            const Cell gap = screen.at(view_.row[row], c);
            redraw = !colour_ || gap.attr == attr_ ||
                     (gap.blank() && attr_ && gap.background() == background(*attr_));
        }
        if (redraw) {
            for (int c = cursor_col_; c < col; ++c) out_ += cp437::utf8(screen.at(view_.row[row], c).ch);
        } else {
            out_ += "\x1b[";
            append_number(out_, col - cursor_col_);
            out_ += 'C';
        }
    } else {
        out_ += "\x1b[";
        if (row > 0 || col > 0) append_number(out_, row + 1);
        if (col > 0) out_ += ';', append_number(out_, col + 1);
        out_ += 'H';
    }
    cursor_row_ = row;
    cursor_col_ = col;
    cursor_known_ = true;
    pending_wrap_ = false;
}

void Renderer::set_colour(unsigned char attr, bool blank) {
    if (!colour_) return;
    if (attr_ && blank && background(*attr_) == background(attr)) return;
    if (attr_ && *attr_ == attr) return;
    std::string codes;
    auto add = [&](int code) {
        if (!codes.empty()) codes += ';';
        append_number(codes, code);
    };
    if (!attr_) {
        add(0);
        add(fg_code(attr));
        add(bg_code(attr));
        if (blinks(attr)) add(5);
    } else {
        if (foreground(*attr_) != foreground(attr)) add(fg_code(attr));
        if (background(*attr_) != background(attr)) add(bg_code(attr));
        if (blinks(*attr_) != blinks(attr)) add(blinks(attr) ? 5 : 25);
    }
    out_ += "\x1b[" + codes + "m";
    attr_ = attr;
}

// The note on the bottom row, in the colours of a cleared screen; the repaint has just blanked it.
void Renderer::draw_note() {
    std::array<char, 64> room;
    const std::string_view note = window_note(language_, columns_, rows_, room);
    const std::size_t shown = std::min(note.size(), static_cast<std::size_t>(columns_));
    out_ += "\x1b[";
    append_number(out_, rows_);
    out_ += "H";
    set_colour(Screen::startup_attribute, false);
    out_.append(note.substr(0, shown));
    cursor_row_ = rows_ - 1;
    cursor_col_ = std::min(static_cast<int>(shown), columns_ - 1);
    pending_wrap_ = static_cast<int>(shown) >= columns_;
}

void Renderer::draw(int row, int col, Cell cell) {
    set_colour(cell.attr, cell.blank());
    out_ += cp437::utf8(cell.ch);
    shown_[row * view_.columns + col] = Shown{cell, true};
    cursor_col_ = col + 1;
    pending_wrap_ = cursor_col_ >= columns_;
    if (pending_wrap_) cursor_col_ = columns_ - 1;
}
