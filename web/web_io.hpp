#pragma once

#include "console/io.hpp"
#include "console/screen.hpp"

#include <array>
#include <cstdint>
#include <string>

// The console in a browser page. The screen is drawn into the page's grid (page.js) from the
// model; both streams belong on it; keys come from the page as UTF-8, a key press at a time, and
// a blocking read awaits the next one without blocking the browser (Asyncify).
class WebIo final : public Io {
public:
    bool on_screen(Stream) const override { return true; }
    void write(Stream, std::string_view) override {}
    // Lines are echoed and edited by the console: Backspace erases, Esc (sent as Ctrl-U) kills.
    bool typed() const override { return true; }
    bool keyboard_is_standard_input() const override { return false; }
    EditKeys edit_keys() const override { return {}; }
    std::size_t read(Input input, char* buffer, std::size_t size, bool signals) override;
    void discard_typeahead() override;
    void present(const Screen& screen) override;

private:
    std::array<std::string, Screen::height> shown_;  // each row's HTML as the page has it
    bool drawn_ = false;
    std::uint64_t bells_ = 0;
};

// After a run: the last screen stays until a key or a tap asks for a new run.
void wait_for_new_run();
