/*
 * Joins the console to the page's script: reads wait for key bytes from the page, and each
 * presented screen goes out as row HTML followed by the cursor and the bells.
 */
#include "web/web_io.hpp"

#include "web/grid.hpp"

#include <emscripten.h>

// The page's side of the seam lives in page.js, as Module.hilperikkola.
EM_ASYNC_JS(int, page_read, (char* buffer, int size), {
    const bytes = await Module.hilperikkola.read(size);
    HEAPU8.set(bytes, buffer);
    bytes.fill(0);
    return bytes.length;
});

EM_JS(void, page_discard, (), { Module.hilperikkola.discard(); });

// The size goes along with the pointer, and the text is copied into a JavaScript string during the
// call.
EM_JS(void, page_row, (int row, const char* html, int size), {
    Module.hilperikkola.row(row, UTF8ToString(html, size));
});

EM_JS(void, page_cursor, (int row, int col, int colour, int bells), {
    Module.hilperikkola.cursor(row, col, colour, bells);
});

EM_ASYNC_JS(void, page_wait_for_new_run, (), { await Module.hilperikkola.ended(); });

std::size_t WebIo::read(Input, char* buffer, std::size_t size, bool) {
    return static_cast<std::size_t>(page_read(buffer, static_cast<int>(size)));
}

void WebIo::discard_typeahead() { page_discard(); }

void WebIo::present(const Screen& screen) {
    for (int row = 0; row < Screen::height; ++row) {
        std::string html = grid::row_html(screen, row);
        // shown_ starts as empty strings, which is also the HTML of a blank row; drawn_ makes the
        // first call send every row regardless.
        if (drawn_ && html == shown_[row]) continue;
        page_row(row, html.data(), static_cast<int>(html.size()));
        shown_[row] = std::move(html);
    }
    drawn_ = true;
    const int colour = number(screen.at(screen.row(), screen.col()).foreground());
    // Only bells rung since the last present are passed on.
    const int bells = static_cast<int>(screen.bells_since(bells_));
    page_cursor(screen.row(), screen.col(), colour, bells);
    bells_ = screen.bells();
}

void wait_for_new_run() { page_wait_for_new_run(); }
