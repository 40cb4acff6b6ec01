// The renderer against a real terminal emulator: the input is a list of console operations on the
// screen model, with frames drawn on libvterm between them and at the end. After every frame the
// terminal must show the model; otherwise the run aborts with the operations that led there.
//
// The input: a byte whose lowest bit set means a renderer without colour (only characters are
// compared then), then one operation after another (a missing argument reads as 0):
//   op % 13:  0 clrscr            1 textcolor B        2 put_direct B      3 put_stream B
//             4 put_direct run: N, then N bytes        5 put_stream run: N, then N bytes
//             6 put_direct B, (N + 1) * 4 times        7 put_stream B, (N + 1) * 4 times
//             8 resize to 1 + C % 120 columns, 1 + R % 40 rows            9 invalidate
//            10 frame            11 move_to R % 25, C % 80    12 blank R % 25, C % 80, N cells

#include "console/renderer.hpp"
#include "console/screen.hpp"
#include "tests/vterm_screen.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return next_ == size_; }
    unsigned char byte() { return next_ < size_ ? data_[next_++] : 0; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t next_ = 0;
};

std::string hex(unsigned char byte) {
    static constexpr char digits[] = "0123456789abcdef";
    return std::string("0x") + digits[byte >> 4] + digits[byte & 0xF];
}

// Bytes as a C string literal, for the log.
std::string quoted(const std::string& bytes) {
    std::string out = "\"";
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F && b != '"' && b != '\\')
            out += c;
        else
            out += "\\x" + hex(b).substr(2);
    }
    return out + "\"";
}

struct Run {
    explicit Run(bool colour) : renderer({.colour = colour}), colour(colour) {
        log.push_back(colour ? "(colour)" : "(no colour)");
    }

    Screen screen;
    Renderer renderer;
    bool colour;
    Vterm terminal{Screen::height, Screen::width};
    std::vector<std::string> log;

    void frame() {
        terminal.feed(renderer.frame(screen));
        log.push_back("frame");
        const std::string m = terminal.mismatch(screen, colour);
        if (m.empty()) return;
        std::fprintf(stderr, "The terminal does not show the model after these operations:\n");
        for (const std::string& op : log) std::fprintf(stderr, "  %s\n", op.c_str());
        std::fprintf(stderr, "Terminal %dx%d, %s\n", terminal.cols(), terminal.rows(), m.c_str());
        std::abort();
    }

    void step(Input& in) {
        const int op = in.byte() % 13;
        switch (op) {
        case 0:
            screen.clrscr();
            log.push_back("clrscr");
            break;
        case 1: {
            const unsigned char colour = in.byte();
            screen.textcolor(static_cast<Colour>(colour & 0x0F), blinks(colour));
            log.push_back("textcolor " + hex(colour));
            break;
        }
        case 2: {
            const unsigned char b = in.byte();
            screen.put_direct(b);
            log.push_back("put_direct " + hex(b));
            break;
        }
        case 3: {
            const unsigned char b = in.byte();
            screen.put_stream(b);
            log.push_back("put_stream " + hex(b));
            break;
        }
        case 4:
        case 5: {
            const bool direct = op == 4;
            std::string bytes;
            for (int n = in.byte(); n > 0 && !in.empty(); --n) bytes += static_cast<char>(in.byte());
            for (const char c : bytes)
                direct ? screen.put_direct(static_cast<unsigned char>(c))
                       : screen.put_stream(static_cast<unsigned char>(c));
            log.push_back((direct ? "put_direct " : "put_stream ") + quoted(bytes));
            break;
        }
        case 6:
        case 7: {
            const bool direct = op == 6;
            const unsigned char b = in.byte();
            const int times = (in.byte() + 1) * 4;
            for (int i = 0; i < times; ++i) direct ? screen.put_direct(b) : screen.put_stream(b);
            log.push_back((direct ? "put_direct " : "put_stream ") + hex(b) + " x " + std::to_string(times));
            break;
        }
        case 8: {
            const int cols = 1 + in.byte() % 120;
            const int rows = 1 + in.byte() % 40;
            renderer.resize(cols, rows);
            terminal.resize(rows, cols);
            log.push_back("resize " + std::to_string(cols) + "x" + std::to_string(rows));
            break;
        }
        case 9:
            renderer.invalidate();
            log.push_back("invalidate");
            break;
        case 10:
            frame();
            break;
        case 11: {
            const int row = in.byte() % Screen::height;
            const int col = in.byte() % Screen::width;
            screen.move_to(row, col);
            log.push_back("move_to " + std::to_string(row) + "," + std::to_string(col));
            break;
        }
        case 12: {
            const int row = in.byte() % Screen::height;
            const int col = in.byte() % Screen::width;
            const int count = in.byte();
            screen.blank(row, col, count);
            log.push_back("blank " + std::to_string(row) + "," + std::to_string(col) + " " +
                          std::to_string(count));
            break;
        }
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    Run run((in.byte() & 1) == 0);
    while (!in.empty()) run.step(in);
    run.frame();
    return 0;
}
