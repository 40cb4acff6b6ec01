#include "dos/keyboard.hpp"

#include "dos/far.hpp"

namespace {

// Bit 4 of this byte of the BIOS data area: a 101-key keyboard, whose keys the enhanced
// functions 10h and 11h of int 16h read (F11, F12 and the grey keys among them).
constexpr dos::Far keyboard_flags = dos::Far::at(0x40, 0x96);

std::uint8_t enhanced() {
    static const bool has = (dos::peek<std::uint8_t>(keyboard_flags) & 0x10) != 0;
    return has ? 0x10 : 0x00;
}

}  // namespace

bool keyboard::ready() {
    bool none;
    std::uint16_t ax = static_cast<std::uint16_t>((enhanced() + 1) << 8);
    asm volatile("int $0x16" : "+a"(ax), "=@ccz"(none) : : "memory");
    return !none;
}

keyboard::Key keyboard::take() {
    std::uint16_t ax = static_cast<std::uint16_t>(enhanced() << 8);
    asm volatile("int $0x16" : "+a"(ax) : : "memory");
    return {ax};
}

void keyboard::drop_all() {
    while (ready()) take();
}
