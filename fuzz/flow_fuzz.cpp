// The whole run, banner to farewell, on the scripted console with keys and standard input from
// the fuzzer. Whatever arrives, the run must end and return 0, the cursor must stay on the
// screen, and the screen must hold only what the program wrote: its texts, its pages and the echo
// of typed standard input, in the colours it sets. Otherwise the run aborts with what it found.
//
// The input:
//   byte 0   bit 0: standard input is typed (else redirected)
//            bit 1: keys come from standard input (there is no keyboard of its own)
//            bit 2: standard output is not the screen;  bit 3: standard error is not the screen
//            bits 4-6: the number of keyboard bursts
//   then each burst: its length L, then L bytes
//   the rest is standard input.
// The build's test word (vitsi with the default setting, as the seed corpus assumes) in the first
// burst opens the capitals. The word is decided without the key derivation, which would slow
// each run down to tens of milliseconds; the pages still open through their real decryption.

#include "tests/avaus.hpp"
#include "console/console.hpp"
#include "console/cp437.hpp"
#include "viewer/hilperikkola.hpp"
#include "console/scripted_io.hpp"
#include "viewer/pages/sivut.hpp"
#include "viewer/tekstit.hpp"

#include <algorithm>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

namespace {

[[noreturn]] void fail(const char* what, int row = -1, int col = -1, int value = -1) {
    std::fprintf(stderr, "flow_fuzz: %s (row %d, column %d, value 0x%x)\n", what, row, col, value);
    std::abort();
}

using ByteSet = std::bitset<256>;

void add(ByteSet& set, std::string_view text) {
    for (const char c : text) set.set(static_cast<unsigned char>(c));
}

// Every byte the program's texts and pages can put on the screen.
const ByteSet& program_bytes() {
    static const ByteSet bytes = [] {
        ByteSet set;
        for (const std::string_view text : tekstit::kaikki) add(set, text);
        for (char letter = 'a'; letter <= 'z'; ++letter) add(set, *sivut(letter));
        if (open_with_test_word())
            for (char letter = 'A'; letter <= 'Z'; ++letter) add(set, *sivut(letter));
        return set;
    }();
    return bytes;
}

// What the echo of typed standard input may show: each byte as it is, each UTF-8 sequence as its
// code page 437 byte (or the mark of a character it lacks), and a control key as '^' and a letter.
ByteSet echo_bytes(std::string_view typed) {
    ByteSet set;
    add(set, typed);
    set.set(0xA8);
    for (std::size_t i = 0; i < typed.size(); ++i) {
        const auto byte = static_cast<unsigned char>(typed[i]);
        if (byte < 0x20 || byte == 0x7F) {
            set.set('^');
            set.set(byte ^ 0x40);
        }
        const utf8::Decoded d = utf8::decode(typed.substr(i));
        if (d.size > 1 && cp437::from_unicode(d.code) >= 0) set.set(cp437::from_unicode(d.code));
    }
    return set;
}

// The colours the program sets: light grey, cyan, red and green, all on black.
bool program_colour(unsigned char attr) {
    using enum Colour;
    for (const Colour colour : {light_grey, cyan, red, green})
        if (attr == attribute_of(colour)) return true;
    return false;
}

// Left out of the fuzzer's coverage, with what it calls, for it is the check and not the code
// under test, and it runs at every wait.
[[gnu::flatten]] __attribute__((no_sanitize("coverage"))) void check_screen(
    const Screen& screen, const ByteSet& allowed) {
    if (screen.row() < 0 || screen.row() >= Screen::height || screen.col() < 0 ||
        screen.col() >= Screen::width)
        fail("the cursor is off the screen", screen.row(), screen.col());
    for (int row = 0; row < Screen::height; ++row) {
        for (int col = 0; col < Screen::width; ++col) {
            const Cell cell = screen.at(row, col);
            if (cell.ch != ' ' && !allowed[cell.ch])
                fail("a byte on the screen that nobody wrote", row, col, cell.ch);
            if (!program_colour(cell.attr))
                fail("a colour on the screen that the program never set", row, col, cell.attr);
        }
    }
}

// The scripted console with a check of the screen each time the program waits, and a bound on
// how often it may wait: once per byte or burst, and a few times once everything has ended.
// It wraps the scripted console rather than using its on_present hook, so that the text and
// colour dumps it makes of every wait are left out: without them a run is six times faster.
class CheckedIo final : public Io {
public:
    CheckedIo(ScriptedIo::Script script, ByteSet allowed, std::size_t max_reads)
        : inner_(std::move(script)), allowed_(allowed), max_reads_(max_reads) {}

    bool on_screen(Stream stream) const override { return inner_.on_screen(stream); }
    void write(Stream stream, std::string_view utf8) override { inner_.write(stream, utf8); }
    bool typed() const override { return inner_.typed(); }
    bool keyboard_is_standard_input() const override { return inner_.keyboard_is_standard_input(); }
    EditKeys edit_keys() const override { return inner_.edit_keys(); }
    std::size_t read(Input input, char* buffer, std::size_t size, bool signals) override {
        if (++reads_ > max_reads_) fail("the program keeps waiting after its input has ended");
        return inner_.read(input, buffer, size, signals);
    }
    void discard_typeahead() override { inner_.discard_typeahead(); }
    void present(const Screen& screen) override { check_screen(screen, allowed_); }

private:
    ScriptedIo inner_;
    ByteSet allowed_;
    std::size_t max_reads_;
    std::size_t reads_ = 0;
};

// The fuzzer's bytes read from the front; past the end, zeros and empty strings.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    unsigned char byte() { return next_ < size_ ? data_[next_++] : 0; }
    std::string take(std::size_t n) {
        n = std::min(n, size_ - next_);
        std::string out(reinterpret_cast<const char*>(data_ + next_), n);
        next_ += n;
        return out;
    }
    std::string rest() { return take(size_ - next_); }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t next_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes in(data, size);
    const unsigned char flags = in.byte();
    ScriptedIo::Script script;
    script.typed = flags & 1;
    script.keyboard_is_standard_input = flags & 2;
    script.output_on_screen = !(flags & 4);
    script.error_on_screen = !(flags & 8);
    const int bursts = (flags >> 4) & 7;
    for (int i = 0; i < bursts; ++i) script.keyboard.push_back(in.take(in.byte()));
    script.standard_input = in.rest();

    ByteSet allowed = program_bytes();
    if (script.typed) allowed |= echo_bytes(script.standard_input);
    const std::size_t max_reads = script.standard_input.size() + script.keyboard.size() + 8;

    CheckedIo io(script, allowed, max_reads);
    int status = -1;
    {
        Console console(io);
        status = hilperikkola(console, unlock_without_derivation);
        check_screen(console.screen(), allowed);
    }
    if (status != 0) fail("the run did not return 0", -1, -1, status);
    return 0;
}
