// HILPERIT.EXE, the program as the tests run it in DOSBox: the same run on the same console, and
// each time it waits for keys, what text memory shows goes into the file SCREEN.DMP beside it:
//
//   bytes 0-3   how many bytes of keys the reads have handed over so far
//   byte 4, 5   the hardware cursor's row and column
//   byte 6      the video mode
//   byte 7      0
//   8-4007      the 80 x 25 cells of text memory, a byte and its attribute each
//
// The tests type keys and wait for the dump that has read them all: the screen a user sees
// while the program waits for more. After an option, the screen as the run leaves it is dumped
// too: what DOS wrote of the standard streams, and nothing drawn.

#include "console/screen.hpp"
#include "dos/command_line.hpp"
#include "dos/dos_call.hpp"
#include "dos/dos_console.hpp"
#include "dos/far.hpp"

#include <array>
#include <cstdint>

namespace {

constexpr std::uint16_t text_bytes = Screen::width * Screen::height * 2;

std::uint32_t keys_read = 0;  // the bytes of keys the reads have handed over

void dump() {
    std::array<std::uint8_t, 8 + text_bytes> out{};
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(keys_read >> (8 * i));
    const dos::Registers cursor = dos::call<0x10>({.ax = dos::with(0x03), .bx = 0});
    out[4] = dos::high(cursor.dx);
    out[5] = dos::low(cursor.dx);
    out[6] = dos::low(dos::call<0x10>({.ax = dos::with(0x0F)}).ax);
    dos::copy_in(dos::Far::at(0xB800), out.data() + 8, text_bytes);
    static const char name[] = "SCREEN.DMP";
    const auto address = [](const void* p) {
        return static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(p));
    };
    const dos::Registers file = dos::call<0x21>({.ax = dos::with(0x3C), .dx = address(name)});
    if (file.carry) return;
    dos::call<0x21>({.ax = dos::with(0x40), .bx = file.ax,
                     .cx = static_cast<std::uint16_t>(out.size()), .dx = address(out.data())});
    dos::call<0x21>({.ax = dos::with(0x3E), .bx = file.ax});
}

class DumpingConsole final : public Io {
public:
    using Kind = DosConsole::Kind;
    explicit DumpingConsole(Language language, Kind kind = Kind::drawn) : dos_(language, kind) {}

    bool on_screen(Stream stream) const override { return dos_.on_screen(stream); }
    void write(Stream stream, std::string_view utf8) override { dos_.write(stream, utf8); }
    bool typed() const override { return dos_.typed(); }
    bool keyboard_is_standard_input() const override { return dos_.keyboard_is_standard_input(); }
    EditKeys edit_keys() const override { return dos_.edit_keys(); }
    std::size_t read(Input input, char* buffer, std::size_t size, bool signals) override {
        dump();
        const std::size_t got = dos_.read(input, buffer, size, signals);
        keys_read += got;
        return got;
    }
    void discard_typeahead() override { dos_.discard_typeahead(); }
    void present(const Screen& screen) override { dos_.present(screen); }

private:
    DosConsole dos_;
};

}  // namespace

int main() {
    const Komento komento = dos::read_command();
    const int status = dos::run<DumpingConsole>(komento);
    if (komento.teko != Komento::Teko::pelaa) dump();
    return status;
}
