#pragma once

#include "console/io.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class Screen;

// The console's outside world for tests: scripted keys and standard input, captured streams, and
// a dump of the screen every time the program waits.
class ScriptedIo final : public Io {
public:
    struct Script {
        // Key presses in bursts: a burst is what the keyboard holds when a read starts, so keys
        // left in it when type-ahead is discarded are lost.
        std::vector<std::string> keyboard{};
        // Typed at the terminal (with echo), standard input arrives a key at a time; redirected,
        // as a whole.
        std::string standard_input{};
        bool typed = true;
        bool keyboard_is_standard_input = false;
        bool output_on_screen = true;
        bool error_on_screen = true;
        bool draws = true;  // false: a screen that is a stream of text, as a dumb terminal
    };

    explicit ScriptedIo(Script script) : script_(std::move(script)) {}

    bool on_screen(Stream stream) const override;
    bool draws() const override { return script_.draws; }
    void write(Stream stream, std::string_view utf8) override;
    bool typed() const override { return script_.typed; }
    bool keyboard_is_standard_input() const override { return script_.keyboard_is_standard_input; }
    EditKeys edit_keys() const override { return {}; }
    std::size_t read(Input input, char* buffer, std::size_t size, bool signals) override;
    void discard_typeahead() override {}
    void present(const Screen& screen) override;

    std::string output;  // standard output where it is not the screen
    std::string error;
    std::string plain_screen;  // what went to a screen that does not draw
    // The screen each time the program waited, and the first wait that found the script used up:
    // what a user sees while the program waits for keys nobody has typed yet.
    std::vector<std::string> waits;
    std::vector<std::string> wait_colours;
    std::optional<std::size_t> first_idle;
    // Called with the screen itself at every wait, for tests that look at more than the dumps.
    std::function<void(const Screen&)> on_present;

private:
    Script script_;
    std::size_t burst_ = 0;
    std::size_t input_next_ = 0;
};
