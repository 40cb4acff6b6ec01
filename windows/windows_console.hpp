#pragma once

#include "windows/console_keys.hpp"
#include "console/io.hpp"
#include "console/language.hpp"

#include <cstdint>
#include <string>
#include <vector>

// The console on Windows. The screen is the console's own grid of cells: the model is written
// into the visible window of the user's screen buffer with WriteConsoleOutputW. That, and not
// the terminal renderer's escape sequences, because a console cell holds a UTF-16 character and
// a DOS attribute as they are, so the model goes in cell for cell with nothing to translate or
// parse; because it works on every console host alike (the classic console of Windows before 10,
// which knows no escape sequences, the one of Windows 10 and 11 with them off by default, and
// the pseudo-consoles of Windows Terminal and wine, which draw the cells on a terminal of their
// own).
// Keys come from the console's input events. Standard output and error go on the screen when
// they are the console and to their handle, as UTF-8, otherwise; without a console, keys come
// from standard input. The user's console modes, colours and cursor come back on every way out:
// destruction, exit, and a control event (Ctrl-C, Ctrl-Break, closing the window, logoff,
// shutdown).
// Plain, nothing is drawn and every text goes to its stream: for a page printed as text, whose
// unlock word is still read from the console's keys.
// Standard output and error as text: on the console as its own characters, elsewhere as UTF-8.
class StandardStreams final : public Streams {
public:
    void write(Stream stream, std::string_view utf8) override;
};

class WindowsConsole final : public Io {
public:
    enum class Kind { drawn, plain };
    explicit WindowsConsole(Language language, Kind kind = Kind::drawn);
    ~WindowsConsole() override;
    WindowsConsole(const WindowsConsole&) = delete;
    WindowsConsole& operator=(const WindowsConsole&) = delete;

    bool on_screen(Stream stream) const override;
    void write(Stream stream, std::string_view utf8) override;
    bool typed() const override { return input_typed_; }
    bool keyboard_is_standard_input() const override { return input_ == INVALID_HANDLE_VALUE; }
    EditKeys edit_keys() const override;
    std::size_t read(Input input, char* buffer, std::size_t size, bool signals) override;
    void discard_typeahead() override;
    void present(const Screen& screen) override;

private:
    std::size_t read_console(Input input, char* buffer, std::size_t size);
    void paint();
    bool window_resized() const;

    bool plain_ = false;
    Language language_;
    HANDLE input_ = INVALID_HANDLE_VALUE;   // the console's keyboard
    HANDLE output_ = INVALID_HANDLE_VALUE;  // its screen buffer
    bool output_on_screen_ = false;
    bool error_on_screen_ = false;
    bool input_typed_ = false;
    ConsoleKeys keys_;
    std::string pending_;  // bytes of keys read but not yet handed out

    const Screen* shown_ = nullptr;
    std::uint64_t bells_ = 0;
    COORD origin_{};                  // the buffer cell at the top left of our screen
    SMALL_RECT painted_window_{};     // where the cells were last written
    std::vector<CHAR_INFO> painted_;  // and what they were
    COORD cursor_{-1, -1};
};
