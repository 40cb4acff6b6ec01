#pragma once

#include <cstddef>
#include <string_view>

class Screen;

// Where the console's bytes come from and go to: the real terminal and streams, or a script.
enum class Stream { output, error };
enum class Input { keyboard, standard };

// The terminal's own editing keys for a typed line.
struct EditKeys {
    unsigned char erase = 0x7F;
    unsigned char kill = 0x15;  // Ctrl-U
    unsigned char end = 0x04;   // Ctrl-D
};

class Io {
public:
    virtual ~Io() = default;

    // True when the stream is the terminal, so that its text belongs on the screen.
    virtual bool on_screen(Stream stream) const = 0;
    // Text of a stream that is not the terminal, as UTF-8.
    virtual void write(Stream stream, std::string_view utf8) = 0;

    // True when standard input is typed at the terminal: line editing and echo are ours to do.
    virtual bool typed() const = 0;
    // True when there is no keyboard of its own and keys are read from standard input.
    virtual bool keyboard_is_standard_input() const = 0;
    virtual EditKeys edit_keys() const = 0;

    // Waits for at least one byte (the screen was presented just before); 0 at the end.
    // `signals` lets the terminal's interrupt keys act as such, as while a line is typed;
    // without it Ctrl-C is an ordinary key.
    virtual std::size_t read(Input input, char* buffer, std::size_t size, bool signals) = 0;
    // Drops keys typed ahead that nobody has read yet.
    virtual void discard_typeahead() = 0;
    // While `hidden`, nothing echoes the keys as they are typed, whatever would otherwise.
    virtual void hide_keys(bool hidden) { (void)hidden; }

    // Brings whatever shows the screen up to date with the model.
    virtual void present(const Screen& screen) = 0;
};
