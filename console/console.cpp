#include "console.hpp"

#include "cp437.hpp"
#include "wipe.hpp"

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

// The most bytes a typed line holds, as the kernel's canonical mode does.
constexpr std::size_t longest_line = 4095;

// The bytes of the UTF-8 sequence that `lead` starts; 1 for ASCII and a byte that starts none.
std::size_t utf8_length(unsigned char lead) {
    return lead >= 0xF5 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 1;
}

// True when `byte`, at `index` in the sequence that `lead` starts, can continue it: where the
// second byte would make the sequence too long a form, a surrogate or past U+10FFFF, it cannot.
bool continues(unsigned char lead, std::size_t index, unsigned char byte) {
    unsigned char low = 0x80, high = 0xBF;
    if (index == 1) {
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    }
    return byte >= low && byte <= high;
}

std::string to_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20)
            out += c;
        else
            out += cp437::utf8(byte);
    }
    return out;
}

}  // namespace

Console::~Console() { io_.present(screen_); }

void Console::cprintf(std::string_view text) {
    for (const char c : text) screen_.put_direct(static_cast<unsigned char>(c));
}

void Console::puts(std::string_view text) {
    std::string line(text);
    line += '\n';
    write(Stream::output, line);
}

void Console::write(Stream stream, std::string_view text) {
    if (io_.on_screen(stream)) {
        for (const char c : text) screen_.put_stream(static_cast<unsigned char>(c));
    } else {
        io_.write(stream, to_utf8(text));
    }
}

char* Console::getpass(std::string_view prompt) {
    io_.hide_keys(true);
    write(Stream::error, prompt);
    discard_typeahead();
    std::size_t stored = 0;
    bool line_ended = false;
    while (stored < longest_word) {
        const int key = next_key(keyboard(), false);
        line_ended = key == eof || key == '\r' || key == '\n';
        if (line_ended) break;
        word_[stored++] = static_cast<char>(key);
    }
    // Read from standard input, the word is its first line: what the 8th key leaves of it goes.
    if (!line_ended && io_.keyboard_is_standard_input()) {
        for (int key = 0; key != eof && key != '\r' && key != '\n';)
            key = next_key(keyboard(), false);
    }
    word_[stored] = '\0';
    io_.hide_keys(false);
    forget_read(keyboard());
    write(Stream::output, "\n");
    discard_typeahead();
    return word_.data();
}

int Console::fgetc() {
    if (line_next_ == line_.size() && !input_ended_) {
        line_.clear();
        line_next_ = 0;
        if (io_.typed()) {
            edit_line();
        } else {
            const int key = next_key(standard_, true);
            if (key == eof || key == 0x1A)
                input_ended_ = true;
            else
                line_ += static_cast<char>(key);
        }
    }
    if (line_next_ == line_.size()) return eof;
    return static_cast<unsigned char>(line_[line_next_++]);
}

int Console::getch() {
    Source& source = keyboard();
    // One key press arrives whole: the start of a sequence without the rest is a key of its own.
    const int key = next_key(source, false, false);
    // The rest of what the key press sent, such as the tail of an arrow key's sequence.
    if (&source == &keyboard_) {
        keyboard_.bytes.clear();
        keyboard_.next = 0;
    }
    return key;
}

// Reads what the input has ready into its buffer; false at the end.
bool Console::fill(Source& source, bool signals) {
    if (source.ended) return false;
    source.bytes.erase(0, source.next);
    source.next = 0;
    io_.present(screen_);
    // Straight into the buffer, which never grows past its first allocation: no copy of the
    // unlock word is left behind anywhere but there.
    const std::size_t kept = source.bytes.size();
    source.bytes.resize(kept + Source::chunk);
    const std::size_t got = io_.read(source.input, source.bytes.data() + kept, Source::chunk, signals);
    source.bytes.resize(kept + got);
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
    if (source.next == source.bytes.size() && !fill(source, signals)) return eof;
    const auto lead = static_cast<unsigned char>(source.bytes[source.next]);
    const std::size_t length = utf8_length(lead);
    std::size_t valid = 1;
    while (valid < length) {
        if (source.next + valid == source.bytes.size() && !(wait && fill(source, signals))) break;
        if (!continues(lead, valid, static_cast<unsigned char>(source.bytes[source.next + valid])))
            break;
        ++valid;
    }
    if (valid < length || length == 1) {
        ++source.next;
        return lead;
    }
    const cp437::Decoded d = cp437::decode_utf8(std::string_view(source.bytes).substr(source.next));
    source.next += length;
    const int byte = cp437::from_unicode(d.code);
    return byte >= 0 ? byte : unknown_key;
}

void Console::discard_typeahead() {
    if (io_.keyboard_is_standard_input()) return;
    io_.discard_typeahead();
    keyboard_.next = keyboard_.bytes.size();
    forget_read(keyboard_);
}

// Drops the bytes already taken from the source, and overwrites them, wherever they lay.
void Console::forget_read(Source& source) {
    const std::string rest = source.bytes.substr(source.next);
    wipe(source.bytes);
    source.bytes = rest;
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
            input_ended_ = line_.empty();
            return;
        }
        if (key == '\r' || key == '\n') {
            line_ += '\n';
            screen_.put_stream('\n');
            return;
        }
        if (key == keys.erase || key == '\b' || key == 0x7F) {
            if (!line_.empty()) retype(std::string_view(line_).substr(0, line_.size() - 1));
        } else if (key == keys.kill) {
            retype({});
        } else if (line_.size() == longest_line) {
            screen_.put_stream('\a');  // no room: the key is dropped
        } else {
            line_ += static_cast<char>(key);
            echo(line_.substr(line_.size() - 1));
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

// Replaces the echo of the line being typed with the echo of `keys`.
void Console::retype(std::string_view keys) {
    const auto scrolled = static_cast<int>(screen_.scrolls() - echo_scrolls_);
    int row = echo_row_ - scrolled, col = echo_col_;
    if (row < 0) row = col = 0;
    screen_.blank(row, col, echo_width(line_));
    screen_.move_to(row, col);
    echo_row_ = row;
    echo_col_ = col;
    echo_scrolls_ = screen_.scrolls();
    const std::string kept(keys);
    line_ = kept;
    echo(kept);
}
