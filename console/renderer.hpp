#pragma once

#include "console/screen.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct RendererOptions {
    bool colour = true;  // false: characters only, in the terminal's own colours
    Language language = Language::english;  // of the note on a terminal too small
};

// What a frame may cost on the wire: at most 1.10 times the UTF-8 size of the text it shows,
// plus 64 bytes for clearing, colours and cursor moves.
struct ByteBudget {
    static constexpr std::size_t percent = 110;
    static constexpr std::size_t extra = 64;
    static constexpr double limit(std::size_t text) {
        return static_cast<double>(text * percent) / 100 + extra;
    }
    static constexpr bool fits(std::size_t bytes, std::size_t text) {
        return bytes * 100 <= text * percent + extra * 100;
    }
};

// Turns the screen model into the bytes that make an ANSI terminal show it: each frame sends only
// the cells that changed since the last one, colours only when they change, and cursor moves only
// where the next cell is not the adjacent one. The model's immediate wrap is never left to the
// terminal's delayed one.
class Renderer {
public:
    explicit Renderer(RendererOptions options = {})
        : colour_(options.colour), language_(options.language) {}

    // The terminal's size; the screen's viewport on it decides what shows.
    void resize(int columns, int rows);
    // Forgets what the terminal shows and its colours, so that the next frame paints everything.
    void invalidate() {
        valid_ = false;
        attr_.reset();
    }

    // The bytes that make the terminal show `screen`. Every frame is of the same Screen: its
    // running totals of clears, scrolls and bells tell what happened since the last one.
    std::string frame(const Screen& screen);

private:
    struct Shown {
        Cell cell;
        bool known = false;
    };

    bool same(const Shown& shown, Cell cell) const;
    void repaint_base();
    void scroll_up(int rows);
    void move(int row, int col, const Screen& screen);
    void set_colour(unsigned char attr, bool blank);
    void draw(int row, int col, Cell cell);
    void draw_note();

    bool colour_;
    Language language_;
    int columns_ = Screen::width;
    int rows_ = Screen::height;

    bool valid_ = false;
    Viewport view_{};  // of the last frame
    std::vector<Shown> shown_;
    std::uint64_t clears_ = 0, scrolls_ = 0, bells_ = 0;

    int cursor_row_ = 0, cursor_col_ = 0;  // on the terminal, when known
    bool cursor_known_ = false;
    bool pending_wrap_ = false;  // the terminal's cursor sits past its last column
    std::optional<unsigned char> attr_;  // the colours the terminal draws in

    std::string out_;
};
