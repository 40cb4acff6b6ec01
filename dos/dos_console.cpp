#include "dos/dos_console.hpp"

#include "console/cp437.hpp"
#include "console/screen.hpp"
#include "console/utf8.hpp"
#include "dos/breaks.hpp"
#include "dos/dos_call.hpp"
#include "dos/keyboard.hpp"
#include "dos/speaker.hpp"
#include "dos/video.hpp"

#include <string_view>

namespace {

constexpr std::uint16_t standard_input = 0, standard_output = 1, standard_error = 2;
constexpr char ctrl_c = 0x03, escape = 0x1B;
constexpr std::uint8_t kill_key = 0x15;  // Ctrl-U; Esc becomes it in a typed line
constexpr std::uint8_t end_key = 0x1A;   // Ctrl-Z

bool active = false;

// Gives the machine back as the user had it, once.
void give_back() {
    if (!active) return;
    active = false;
    keyboard::drop_all();  // keys typed ahead are not the shell's
    video::give_back();
    breaks::give_back();
}

// Ctrl-C or Ctrl-Break at the read loop, or Ctrl-C that DOS found: the run ends as DOS ends a
// program on them, with status 0, the screen as it stood.
[[noreturn]] void end_by_break() {
    give_back();
    dos::exit(0);
}

// IOCTL's word for a handle: bit 7 a device, bit 0 the console's input, bit 1 its output.
bool is_console(std::uint16_t handle, std::uint16_t console_bit) {
    const dos::Registers r = dos::call<0x21>({.ax = 0x4400, .bx = handle});
    return !r.carry && (r.dx & 0x80) != 0 && (r.dx & console_bit) != 0;
}

std::uint16_t near_address(const void* p) {
    return static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(p));
}

void write_handle(std::uint16_t handle, const char* bytes, std::size_t size) {
    while (size > 0) {
        const auto chunk = static_cast<std::uint16_t>(size < 0x4000 ? size : 0x4000);
        const dos::Registers r = dos::call<0x21>(
            {.ax = dos::with(0x40), .bx = handle, .cx = chunk, .dx = near_address(bytes)});
        if (r.carry || r.ax == 0) return;  // a full disk: the text is lost, as with any program
        bytes += r.ax;
        size -= r.ax;
    }
}

// Appends the UTF-8 of code page 437 byte `byte` at `out`: control bytes as they are, since they
// are keys, not glyphs.
std::size_t put_utf8(char* out, std::uint8_t byte) {
    if (byte < 0x80) {
        *out = static_cast<char>(byte);
        return 1;
    }
    const std::string_view utf8 = cp437::utf8(byte);
    for (std::size_t i = 0; i < utf8.size(); ++i) out[i] = utf8[i];
    return utf8.size();
}

constexpr std::size_t longest_key = 5;  // the bytes of one key at most, as put_key writes them

// What a terminal sends for a key that types no byte, so that it reaches the console services
// as one key.
std::string_view sequence(std::uint8_t scan) {
    switch (scan) {
    case 0x48: return "\x1b[A";
    case 0x50: return "\x1b[B";
    case 0x4D: return "\x1b[C";
    case 0x4B: return "\x1b[D";
    case 0x47: return "\x1b[H";
    case 0x4F: return "\x1b[F";
    case 0x52: return "\x1b[2~";
    case 0x53: return "\x1b[3~";
    case 0x49: return "\x1b[5~";
    case 0x51: return "\x1b[6~";
    case 0x3B: return "\x1bOP";
    case 0x3C: return "\x1bOQ";
    case 0x3D: return "\x1bOR";
    case 0x3E: return "\x1bOS";
    case 0x3F: return "\x1b[15~";
    case 0x40: return "\x1b[17~";
    case 0x41: return "\x1b[18~";
    case 0x42: return "\x1b[19~";
    case 0x43: return "\x1b[20~";
    case 0x44: return "\x1b[21~";
    case 0x85: return "\x1b[23~";
    case 0x86: return "\x1b[24~";
    default: return {};
    }
}

}  // namespace

// Back into code page 437, with CR LF for each line feed.
void DosStreams::write(Stream stream, std::string_view text) {
    char out[256];
    std::size_t used = 0;
    const std::uint16_t handle = stream == Stream::output ? standard_output : standard_error;
    while (!text.empty()) {
        const utf8::Decoded d = utf8::decode(text);
        const std::size_t taken = d.size > 0 ? d.size : 1;
        const int byte = d.size > 0 ? cp437::from_unicode(d.code) : -1;
        text.remove_prefix(taken);
        if (used + 2 > sizeof out) {
            write_handle(handle, out, used);
            used = 0;
        }
        if (byte == '\n') out[used++] = '\r';
        out[used++] = static_cast<char>(byte >= 0 ? byte : '?');
    }
    write_handle(handle, out, used);
}

DosConsole::DosConsole(Language, Kind kind) : plain_(kind == Kind::plain) {
    input_typed_ = is_console(standard_input, 0x01);
    output_on_screen_ = !plain_ && is_console(standard_output, 0x02);
    error_on_screen_ = !plain_ && is_console(standard_error, 0x02);
    if (!plain_) video::take();
    breaks::take(end_by_break);
    active = true;
    static bool registered = false;
    if (!registered) dos::at_exit(give_back);
    registered = true;
}

DosConsole::~DosConsole() { give_back(); }

bool DosConsole::on_screen(Stream stream) const {
    return stream == Stream::output ? output_on_screen_ : error_on_screen_;
}

void DosConsole::write(Stream stream, std::string_view utf8) { DosStreams().write(stream, utf8); }

EditKeys DosConsole::edit_keys() const { return {.erase = '\b', .kill = kill_key, .end = end_key}; }

std::size_t DosConsole::read(Input input, char* buffer, std::size_t size, bool signals) {
    if (input == Input::keyboard || input_typed_)
        return read_keyboard(buffer, size, input == Input::standard, signals);
    return read_standard_input(buffer, size);
}

// Waits for a key, then takes those typed ahead as long as they fit, as UTF-8.
std::size_t DosConsole::read_keyboard(char* buffer, std::size_t size, bool line, bool signals) {
    std::size_t got = 0;
    do {
        const keyboard::Key key = keyboard::take();
        const bool ctrl_break = key.ctrl_break() || breaks::break_pressed();
        if (signals && (ctrl_break || key.byte() == ctrl_c)) end_by_break();
        if (ctrl_break) {
            buffer[got++] = ctrl_c;
        } else if (key.extended()) {
            for (const char c : sequence(key.scan())) buffer[got++] = c;
        } else if (line && key.byte() == escape) {
            buffer[got++] = static_cast<char>(kill_key);
        } else {
            got += put_utf8(buffer + got, key.byte());
        }
    } while ((got == 0 || keyboard::ready()) && size - got >= longest_key);
    return got;
}

// Redirected, standard input is a file of code page 437 with CR LF: its bytes as UTF-8, each CR
// before a LF left out as a DOS program's text mode does.
std::size_t DosConsole::read_standard_input(char* buffer, std::size_t size) {
    char bytes[128];
    // Each byte takes three bytes of UTF-8 at most, and a CR held from the last read one.
    const std::size_t most = (size - 1) / 3 < sizeof bytes ? (size - 1) / 3 : sizeof bytes;
    std::size_t got = 0;
    while (got == 0) {
        const dos::Registers r =
            dos::call<0x21>({.ax = dos::with(0x3F), .bx = standard_input,
                             .cx = static_cast<std::uint16_t>(most), .dx = near_address(bytes)});
        if (r.carry || r.ax == 0) {
            if (carriage_return_held_) buffer[got++] = '\r';
            carriage_return_held_ = false;
            return got;
        }
        for (std::size_t i = 0; i < r.ax; ++i) {
            const auto byte = static_cast<std::uint8_t>(bytes[i]);
            if (carriage_return_held_ && byte != '\n') buffer[got++] = '\r';
            carriage_return_held_ = byte == '\r';
            if (!carriage_return_held_) got += put_utf8(buffer + got, byte);
        }
    }
    return got;
}

void DosConsole::discard_typeahead() {
    if (input_typed_) keyboard::drop_all();
    breaks::break_pressed();
}

void DosConsole::present(const Screen& screen) {
    if (plain_) return;
    video::show(screen);
    for (auto bells = screen.bells_since(bells_); bells > 0; --bells) speaker::beep();
    bells_ = screen.bells();
}
