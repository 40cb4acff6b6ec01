#include "console/console.hpp"

#include "console/cp437.hpp"
#include "console/utf8.hpp"
#include "console/wipe.hpp"

#include <algorithm>

namespace {

// What a typed key that code page 437 cannot show becomes: an inverted question mark.
constexpr unsigned char unknown_key = 0xA8;

bool shows_as_is(unsigned char key) { return key >= 0x20 && key != 0x7F; }

// The cells the echo of the keys takes: a control key shows as ^X.
int echo_width(std::string_view keys) {
    int width = 0;
    for (const char key : keys) width += shows_as_is(static_cast<unsigned char>(key)) ? 1 : 2;
    return width;
}

// Hands `text`, code page 437, to the stream as UTF-8, a piece at a time through a buffer of
// its own.
void write_utf8(Io& io, Stream stream, std::string_view text) {
    constexpr std::size_t piece = 256;
    std::array<char, piece * 3> out;  // a glyph takes at most three bytes
    while (!text.empty()) {
        std::size_t size = 0;
        for (const char c : text.substr(0, piece)) {
            const auto byte = static_cast<unsigned char>(c);
            const std::string_view glyph = byte < 0x20 ? std::string_view(&c, 1) : cp437::utf8(byte);
            size = std::copy(glyph.begin(), glyph.end(), out.begin() + size) - out.begin();
        }
        io.write(stream, {out.data(), size});
        text.remove_prefix(std::min(piece, text.size()));
    }
}

}  // namespace

Console::~Console() { io_.present(screen_); }

void Console::cprintf(std::string_view text) {
    for (const char c : text) screen_.put_direct(static_cast<unsigned char>(c));
    if (!io_.draws()) write_utf8(io_, Stream::screen, text);
}

void Console::puts(std::string_view text) {
    write(Stream::output, text);
    write(Stream::output, "\n");
}

void Console::write(Stream stream, std::string_view text) {
    if (io_.on_screen(stream)) {
        for (const char c : text) screen_.put_stream(static_cast<unsigned char>(c));
    } else {
        write_utf8(io_, stream, text);
    }
}

void Console::TypedWord::forget() { wipe(keys_.data(), keys_.size()); }

Console::TypedWord Console::getpass(std::string_view prompt, Stream line_end) {
    io_.hide_keys(true);
    write(Stream::error, prompt);
    discard_typeahead();
    TypedWord word;
    std::size_t stored = 0;
    bool line_ended = false;
    while (stored < longest_word) {
        const int key = next_key(keyboard(), false);
        line_ended = key == eof || key == '\r' || key == '\n';
        if (line_ended) break;
        word.keys_[stored++] = static_cast<char>(key);
    }
    // Read from standard input, the word is its first line: what the 8th key leaves of it goes.
    if (!line_ended && io_.keyboard_is_standard_input()) {
        for (int key = 0; key != eof && key != '\r' && key != '\n';)
            key = next_key(keyboard(), false);
    }
    io_.hide_keys(false);
    forget_read(keyboard());
    write(line_end, "\n");
    discard_typeahead();
    return word;
}

int Console::fgetc() {
    if (line_next_ == line_size_ && !input_ended_) {
        line_size_ = 0;
        line_next_ = 0;
        if (io_.typed()) {
            edit_line();
        } else {
            const int key = next_key(standard_, true);
            if (key == eof || key == 0x1A)
                input_ended_ = true;
            else
                line_[line_size_++] = static_cast<char>(key);
        }
    }
    if (line_next_ == line_size_) return eof;
    return static_cast<unsigned char>(line_[line_next_++]);
}

int Console::getch() {
    Source& source = keyboard();
    // One key press arrives whole: the start of a sequence without the rest is a key of its own.
    const int key = next_key(source, false, false);
    // The rest of what the key press sent, such as the tail of an arrow key's sequence.
    if (&source == &keyboard_) keyboard_.next = keyboard_.size;
    return key;
}

// Reads what the input has ready into its buffer; false at the end.
bool Console::fill(Source& source, bool signals) {
    if (source.ended) return false;
    forget_read(source);
    io_.present(screen_);
    // Straight into the buffer: no copy of the unlock word is left behind anywhere but there.
    const std::size_t room = std::min(Source::chunk, source.bytes.size() - source.size);
    const std::size_t got = io_.read(source.input, source.bytes.data() + source.size, room, signals);
    source.size += got;
    if (got == 0) {
        source.ended = true;
        return false;
    }
    return true;
}

// One key: a byte, or a whole UTF-8 sequence turned into its code page 437 byte. It waits for
// more bytes only while they can still complete the sequence: a byte that starts none, or a
// sequence that the next byte breaks, is a key of its own at once; so is one that the bytes
// read so far cut short, unless `wait` lets it wait for the rest.
int Console::next_key(Source& source, bool signals, bool wait) {
    if (source.next == source.size && !fill(source, signals)) return eof;
    const auto lead = static_cast<unsigned char>(source.bytes[source.next]);
    const std::size_t length = utf8::length(lead);
    std::size_t valid = 1;
    while (valid < length) {
        if (source.next + valid == source.size && !(wait && fill(source, signals))) break;
        const auto byte = static_cast<unsigned char>(source.bytes[source.next + valid]);
        if (!utf8::continues(lead, valid, byte)) break;
        ++valid;
    }
    if (valid < length || length == 1) {
        ++source.next;
        return lead;
    }
    const utf8::Decoded d = utf8::decode(source.unread());
    source.next += length;
    const int byte = cp437::from_unicode(d.code);
    return byte >= 0 ? byte : unknown_key;
}

void Console::discard_typeahead() {
    if (io_.keyboard_is_standard_input()) return;
    io_.discard_typeahead();
    keyboard_.next = keyboard_.size;
    forget_read(keyboard_);
}

// Drops the bytes already taken from the source, and overwrites them, wherever they lay.
void Console::forget_read(Source& source) {
    const std::size_t kept = source.size - source.next;
    std::copy(source.bytes.begin() + source.next, source.bytes.begin() + source.size,
              source.bytes.begin());
    wipe(source.bytes.data() + kept, source.bytes.size() - kept);
    source.size = kept;
    source.next = 0;
}

// Reads one line at the terminal, echoing it on the screen with the terminal's editing keys.
void Console::edit_line() {
    const EditKeys keys = io_.edit_keys();
    echo_row_ = screen_.row();
    echo_col_ = screen_.col();
    echo_scrolls_ = screen_.scrolls();
    for (;;) {
        const int key = next_key(standard_, true);
        if (key == eof || key == 0x1A) {  // the terminal went away, or Ctrl-Z: end of input
            input_ended_ = true;
            return;
        }
        if (key == keys.end) {  // Ctrl-D: hands over the line, and ends input on an empty one
            input_ended_ = line_size_ == 0;
            return;
        }
        if (key == '\r' || key == '\n') {
            line_[line_size_++] = '\n';
            screen_.put_stream('\n');
            return;
        }
        if (key == keys.erase || key == '\b' || key == 0x7F) {
            if (line_size_ > 0) retype(line_size_ - 1);
        } else if (key == keys.kill) {
            retype(0);
        } else if (line_size_ == longest_line) {
            screen_.put_stream('\a');  // no room: the key is dropped
        } else {
            line_[line_size_++] = static_cast<char>(key);
            echo(line().substr(line_size_ - 1));
        }
    }
}

void Console::echo(std::string_view keys) {
    for (const char c : keys) {
        const auto key = static_cast<unsigned char>(c);
        if (shows_as_is(key)) {
            screen_.put_stream(key);
        } else {  // a control key shows as ^X
            screen_.put_stream('^');
            screen_.put_stream(key ^ 0x40);
        }
    }
}

// Cuts the line being typed to its first `kept` keys, and its echo with it.
void Console::retype(std::size_t kept) {
    const auto scrolled = static_cast<int>(screen_.scrolls() - echo_scrolls_);
    int row = echo_row_ - scrolled, col = echo_col_;
    if (row < 0) row = col = 0;
    screen_.blank(row, col, echo_width(line()));
    screen_.move_to(row, col);
    echo_row_ = row;
    echo_col_ = col;
    echo_scrolls_ = screen_.scrolls();
    line_size_ = kept;
    echo(line());
}
