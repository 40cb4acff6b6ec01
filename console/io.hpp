#pragma once

#include "console/named_keys.hpp"

#include <cstddef>
#include <string_view>

class Screen;

// Io: where the console's bytes come from and go to, one implementation per edition (a terminal,
// the Windows console, a web page, DOS) and one for tests (scripted_io.hpp).
//
// To add an edition, write a class that derives from Io, and a main that reads the command line
// and hands it to aja of viewer/valitsimet.hpp with the edition's Io and standard streams:
//
//     int main(int argc, char** argv) {
//         const std::vector<std::string_view> arguments(argv + 1, argv + argc);
//         return aja<MyIo, MyStreams>(lue_komento(arguments), the_users_language());
//     }
//
// For the game aja makes `MyIo io(language)`, which takes the screen and the keyboard, and a
// Console on it, and runs the flow; ~Console presents the last screen, then ~MyIo gives the
// user's screen back. For a page printed as text it makes `MyIo io(language, MyIo::Kind::plain)`,
// which draws nothing, puts no stream on the screen and reads only the unlock word; for the usage
// and the version only a `MyStreams`, a Streams that touches no screen at all. Give the edition a
// line in the top CMakeLists.txt's table of editions. What an edition owes:
// - present() shows the model as it is now: the console calls it before every read and at its
//   end, so an edition draws nothing else and never needs a timer.
// - read() blocks until at least one byte is there, or returns 0 at the end of its input. The
//   keys it returns are the console's to echo: the edition never echoes them itself.
// - Every buffer of the edition's own that held keys is wiped with wipe() of console/wipe.hpp
//   once its bytes are handed on, since the unlock word passes through it.
// - The user's terminal or console comes back as it was (modes, colours, cursor) on every way
//   out: the normal end, the interrupt keys, a signal, a stop, a lost terminal.
// - Text for a stream that is not the screen goes out as write() gives it, UTF-8, in the
//   encoding its reader expects (the locale's charset, code page 437 on DOS).
// The standard streams, and the screen itself where it is a stream of text (Io::draws).
enum class Stream { output, error, screen };
enum class Input { keyboard, standard };

// Text for standard output and error, as UTF-8: an edition writes it in the encoding its reader
// expects. The options print through it before any Io is made.
class Streams {
public:
    virtual ~Streams() = default;
    virtual void write(Stream stream, std::string_view utf8) = 0;
};

// The terminal's own editing keys for a typed line.
struct EditKeys {
    unsigned char erase = 0x7F;
    unsigned char kill = line_kill_key;  // Ctrl-U
    unsigned char end = 0x04;   // Ctrl-D
};

class Io : public Streams {
public:

    // True when the stream is the terminal, so that its text belongs on the screen.
    virtual bool on_screen(Stream stream) const = 0;
    // False where the screen cannot be drawn on but only written to, as a dumb terminal: what
    // the console draws directly goes to write(Stream::screen) as text too, and present() shows
    // nothing.
    virtual bool draws() const { return true; }
    // Text of a stream that is not the terminal, as UTF-8 (Streams::write).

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
