#include "dos/video.hpp"

#include "console/screen.hpp"
#include "dos/dos_call.hpp"
#include "dos/far.hpp"
#include "dos/memory.hpp"

namespace {

using dos::Far;

constexpr std::uint8_t colour_text_mode = 0x03;  // 80 x 25, 16 colours
constexpr std::uint8_t mono_text_mode = 0x07;    // the same on a monochrome adapter
constexpr std::uint16_t colour_text_memory = 0xB800;
constexpr std::uint16_t mono_text_memory = 0xB000;
// The BIOS data area: the rows on screen less one (EGA and later), and the mode select
// register's last value, whose bit 5 is blinking.
constexpr Far bios_rows = Far::at(0x40, 0x84);
constexpr Far bios_mode_select = Far::at(0x40, 0x65);
constexpr std::uint8_t blink_bit = 0x20;

static_assert(sizeof(Cell) == 2 && sizeof(Cell{}.ch) == 1, "a cell is a byte and its attribute");
constexpr std::uint16_t screen_bytes = Screen::width * Screen::height * sizeof(Cell);

struct Setting {
    std::uint8_t mode = colour_text_mode;
    std::uint8_t page = 0;
    std::uint8_t rows = Screen::height;
    std::uint16_t cursor_shape = 0;
    bool blinks = true;
};
Setting user;
bool mode_set = false;  // the user's mode was not ours: it needs setting again at the end
bool taken = false;
std::uint16_t text_memory = colour_text_memory;
std::uint8_t last_row = 0, last_col = 0;

void set_blink(bool on) {
    dos::call<0x10>({.ax = 0x1003, .bx = static_cast<std::uint16_t>(on ? 1 : 0)});
}

void set_cursor(std::uint8_t row, std::uint8_t col) {
    dos::call<0x10>({.ax = dos::with(0x02), .bx = 0, .dx = dos::with(row, col)});
}

// Setting a mode blanks the screen: what it showed is kept in memory from DOS meanwhile, as the
// near segment has no room for it.
void set_mode_keeping_screen(std::uint8_t mode) {
    dos::Memory kept;
    const bool keeping = kept.reserve(screen_bytes);
    for (std::uint16_t i = 0; keeping && i < screen_bytes; i += 2)
        dos::poke(kept.at(i), dos::peek<std::uint16_t>(Far::at(text_memory, i)));
    dos::call<0x10>({.ax = dos::with(0x00, mode)});
    // 43 or 50 rows are the 8 x 8 font on an EGA or a VGA.
    if (user.rows > Screen::height) dos::call<0x10>({.ax = 0x1112, .bx = 0});
    const dos::Registers state = dos::call<0x10>({.ax = dos::with(0x0F)});
    const bool colour_text = (dos::low(state.ax) & 0x7F) == colour_text_mode;
    for (std::uint16_t i = 0; keeping && colour_text && dos::high(state.ax) == Screen::width &&
                              i < screen_bytes;
         i += 2)
        dos::poke(Far::at(colour_text_memory, i), dos::peek<std::uint16_t>(kept.at(i)));
}

}  // namespace

void video::take() {
    const dos::Registers state = dos::call<0x10>({.ax = dos::with(0x0F)});
    user.mode = dos::low(state.ax) & 0x7F;
    user.page = dos::high(state.bx);
    const std::uint8_t rows_less_one = dos::peek<std::uint8_t>(bios_rows);
    user.rows = rows_less_one == 0 ? Screen::height : rows_less_one + 1;
    user.cursor_shape = dos::call<0x10>({.ax = dos::with(0x03), .bx = dos::with(user.page)}).cx;
    user.blinks = (dos::peek<std::uint8_t>(bios_mode_select) & blink_bit) != 0;

    if (user.mode == mono_text_mode) {
        text_memory = mono_text_memory;
    } else if (user.mode != colour_text_mode || user.rows != Screen::height) {
        dos::call<0x10>({.ax = dos::with(0x00, colour_text_mode)});
        mode_set = true;
    }
    if (!mode_set && user.page != 0) dos::call<0x10>({.ax = dos::with(0x05, 0)});
    set_blink(true);
    taken = true;
}

void video::show(const Screen& screen) {
    dos::copy_out(&screen.at(0, 0), Far::at(text_memory), screen_bytes);
    last_row = static_cast<std::uint8_t>(screen.row());
    last_col = static_cast<std::uint8_t>(screen.col());
    set_cursor(last_row, last_col);
}

void video::spin(unsigned turn) {
    if (!taken) return;  // a run that draws nothing shows no spinner either
    constexpr char spinner[] = {'|', '/', '-', '\\'};
    const Cell glyph{static_cast<unsigned char>(spinner[turn % 4]), Screen::startup_attribute};
    const std::uint16_t offset = (last_row * Screen::width + last_col) * sizeof(Cell);
    dos::copy_out(&glyph, Far::at(text_memory, offset), sizeof glyph);
}

void video::give_back() {
    if (!taken) return;
    taken = false;
    if (mode_set) {
        set_mode_keeping_screen(user.mode);
        set_cursor(last_row, last_col);
    } else if (user.page != 0) {
        dos::call<0x10>({.ax = dos::with(0x05, user.page)});
    }
    set_blink(user.blinks);
    dos::call<0x10>({.ax = dos::with(0x01), .cx = user.cursor_shape});
}
