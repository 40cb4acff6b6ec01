#pragma once

#include "console/io.hpp"
#include "console/screen.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The console services the viewer is written against: the text screen, the keyboard and the
// standard streams, with the effects a DOS program counts on.
class Console {
public:
    static constexpr int eof = -1;

    explicit Console(Io& io) : io_(io) {}
    ~Console();  // shows the final screen
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    void clrscr() { screen_.clrscr(); }
    void textcolor(Colour colour, bool blink = false) { screen_.textcolor(colour, blink); }
    void cprintf(std::string_view text);
    void printf(std::string_view text) { write(Stream::output, text); }
    void puts(std::string_view text);

    static constexpr std::size_t longest_word = 8;
    // The most bytes a typed line holds, as the kernel's canonical mode does.
    static constexpr std::size_t longest_line = 4095;

    // A word typed at getpass: its keys as a C string, wiped when it goes. Ctrl-@ types a zero
    // byte, so the word may go on past the end of the C string; the wipe takes the whole buffer.
    class TypedWord {
    public:
        TypedWord() = default;
        TypedWord(const TypedWord&) = delete;
        TypedWord& operator=(const TypedWord&) = delete;
        TypedWord(TypedWord&& other) noexcept : keys_(other.keys_) { other.forget(); }
        ~TypedWord() { forget(); }
        const char* c_str() const { return keys_.data(); }

    private:
        friend class Console;
        void forget();
        std::array<char, longest_word + 1> keys_{};
    };

    // Reads a word of at most `longest_word` keys from the keyboard without echo. The prompt goes
    // to standard error, the line end after the word to `line_end`: a run has always written it
    // to standard output, and a page printed as text wants it with the prompt.
    TypedWord getpass(std::string_view prompt, Stream line_end = Stream::output);
    // The next byte of standard input (0-255), or eof once it has ended.
    int fgetc();
    // Waits for one key of the keyboard, without echo.
    int getch();

    const Screen& screen() const { return screen_; }

private:
    // Bytes read from one input and not yet taken: room for a read and the start of a key that
    // it cut off.
    struct Source {
        static constexpr std::size_t chunk = 512;  // read at a time
        explicit Source(Input from) : input(from) {}
        std::string_view unread() const { return {bytes.data() + next, size - next}; }
        Input input;
        std::array<char, 2 * chunk> bytes{};
        std::size_t size = 0;
        std::size_t next = 0;
        bool ended = false;
    };

    void write(Stream stream, std::string_view text);
    Source& keyboard() { return io_.keyboard_is_standard_input() ? standard_ : keyboard_; }
    bool fill(Source& source, bool signals);
    int next_key(Source& source, bool signals, bool wait = true);
    void discard_typeahead();
    void forget_read(Source& source);
    void edit_line();
    void echo(std::string_view keys);
    void retype(std::size_t kept);
    std::string_view line() const { return {line_.data(), line_size_}; }

    Io& io_;
    Screen screen_;
    Source keyboard_{Input::keyboard};
    Source standard_{Input::standard};

    std::array<char, longest_line + 1> line_{};  // the typed line that fgetc hands out, with its end
    std::size_t line_size_ = 0;
    std::size_t line_next_ = 0;
    bool input_ended_ = false;
    int echo_row_ = 0, echo_col_ = 0;  // where the echo of the line being typed starts
    std::uint64_t echo_scrolls_ = 0;
};
