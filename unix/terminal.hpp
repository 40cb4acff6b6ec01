#pragma once

#include "unix/charset.hpp"
#include "console/io.hpp"
#include "console/renderer.hpp"

#include <termios.h>

// The console on a Unix terminal. The screen is the controlling terminal, drawn from the model;
// standard output and error go on the screen when they are that terminal and to their stream
// otherwise; typed lines and keys are read raw from the terminal (standard input when there is no
// terminal). Text in and out is in the locale's charset where that is an 8-bit one. The user's
// terminal modes come back on every way out, and while the program is stopped.
class Terminal final : public Io {
public:
    Terminal();
    ~Terminal() override;
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    bool on_screen(Stream stream) const override;
    void write(Stream stream, std::string_view utf8) override;
    bool typed() const override { return input_typed_; }
    bool keyboard_is_standard_input() const override { return tty_ < 0; }
    EditKeys edit_keys() const override;
    std::size_t read(Input input, char* buffer, std::size_t size, bool signals) override;
    void discard_typeahead() override;
    void hide_keys(bool hidden) override;
    void present(const Screen& screen) override;

private:
    std::size_t read_bytes(int fd, char* buffer, std::size_t size);
    void send(int fd, std::string_view utf8);
    void set_signals(bool on);
    void handle_wakeups();
    void repaint();

    Charset charset_;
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
    Renderer renderer_;
    const Screen* shown_ = nullptr;
};
