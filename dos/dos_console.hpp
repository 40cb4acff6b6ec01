#pragma once

#include "console/io.hpp"
#include "console/language.hpp"

#include <cstdint>

// Standard output and error as DOS handles 1 and 2 take text: code page 437, with CR LF for each
// line feed. The options print through it, and the console writes its streams so.
class DosStreams final : public Streams {
public:
    void write(Stream stream, std::string_view utf8) override;
};

// The console on MS-DOS. The screen is the PC's text memory: the model's cells, a code page 437
// byte and a DOS attribute each, are its very layout, so they are copied in as they are, and the
// hardware cursor is put where the model's is. The bell is a tone of the PC speaker. Keys come
// from the BIOS keyboard; standard input, output and error are DOS handles, on the screen when
// IOCTL says they are the console device, and in code page 437 with CR LF otherwise.
// The video mode, its cursor and blink setting come back at the end, and on Ctrl-C and
// Ctrl-Break at the read loop, which end the run; so do the BIOS's Ctrl-Break vector and DOS's
// own Ctrl-C handling.
// Plain, the screen is left as it is: nothing is drawn, the video mode is not touched, and every
// text goes to its handle, for a page printed as text whose unlock word is still read from the
// keyboard. The language changes nothing here: the screen is always the model's 80 x 25.
class DosConsole final : public Io {
public:
    enum class Kind { drawn, plain };
    explicit DosConsole(Language language, Kind kind = Kind::drawn);
    ~DosConsole() override;
    DosConsole(const DosConsole&) = delete;
    DosConsole& operator=(const DosConsole&) = delete;

    bool on_screen(Stream stream) const override;
    void write(Stream stream, std::string_view utf8) override;
    bool typed() const override { return input_typed_; }
    bool keyboard_is_standard_input() const override { return !input_typed_; }
    EditKeys edit_keys() const override;
    std::size_t read(Input input, char* buffer, std::size_t size, bool signals) override;
    void discard_typeahead() override;
    void present(const Screen& screen) override;

private:
    std::size_t read_keyboard(char* buffer, std::size_t size, bool line, bool signals);
    std::size_t read_standard_input(char* buffer, std::size_t size);

    bool plain_ = false;
    bool input_typed_ = false;
    bool output_on_screen_ = false;
    bool error_on_screen_ = false;
    bool carriage_return_held_ = false;  // the last byte read from a file, maybe of a CR LF
    std::uint64_t bells_ = 0;
};
