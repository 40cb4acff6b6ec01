#pragma once

#include "unix/charset.hpp"
#include "console/io.hpp"
#include "console/language.hpp"
#include "console/renderer.hpp"

#include <termios.h>

// Standard output and error as text in the locale's charset: what the options print, and the
// streams of a run that are not the terminal.
class TextStreams final : public Streams {
public:
    void write(Stream stream, std::string_view utf8) override;
    // Writes all of `utf8` to `fd` in the charset, waiting for a terminal that reads slowly.
    void send(int fd, std::string_view utf8);
    Charset& charset() { return charset_; }

private:
    Charset charset_;
};

// The console on a Unix terminal. The screen is the controlling terminal, drawn from the model;
// standard output and error go on the screen when they are that terminal and to their stream
// otherwise; typed lines and keys are read raw from the terminal (standard input when there is no
// terminal). Text in and out is in the locale's charset where that is an 8-bit one. The user's
// terminal modes come back on every way out, and while the program is stopped.
// Plain, the terminal is a stream of text: nothing is drawn, every text goes out as it is
// written, and typed lines are the terminal's own, edited and echoed by it; the unlock word and
// the final key are still read without echo. A terminal that cannot be addressed (TERM unset,
// empty or dumb) is always plain.
class Terminal final : public Io {
public:
    enum class Kind { drawn, plain };
    explicit Terminal(Language language, Kind kind = Kind::drawn);
    ~Terminal() override;
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    bool on_screen(Stream stream) const override;
    bool draws() const override { return !plain_; }
    void write(Stream stream, std::string_view utf8) override;
    bool typed() const override { return input_typed_ && !plain_; }
    bool keyboard_is_standard_input() const override { return tty_ < 0; }
    EditKeys edit_keys() const override;
    std::size_t read(Input input, char* buffer, std::size_t size, bool signals) override;
    void discard_typeahead() override;
    void hide_keys(bool hidden) override;
    void present(const Screen& screen) override;

private:
    std::size_t read_bytes(int fd, char* buffer, std::size_t size);
    void use_modes(termios& modes);
    void set_signals(bool on);
    void handle_wakeups();
    void repaint();

    TextStreams streams_;
    bool plain_ = false;
    int tty_ = -1;
    bool output_on_screen_ = false;
    bool error_on_screen_ = false;
    bool input_typed_ = false;
    // Standard input is a terminal, but not ours: there is no controlling terminal.
    bool input_elsewhere_typed_ = false;
    bool hidden_ = false;
    termios quiet_{};    // standard input's modes while its keys are hidden
    termios user_{};     // the terminal as the user had it
    termios program_{};  // ours, applied again after a stop
    termios lines_{};    // a plain terminal's while a line is typed: its own editing and echo
    const termios* applied_ = nullptr;  // the modes of ours in force
    Renderer renderer_;
    const Screen* shown_ = nullptr;
};
