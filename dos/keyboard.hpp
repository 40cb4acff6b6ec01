#pragma once

#include <cstdint>

// The BIOS keyboard: key presses as the BIOS buffers them, its ASCII byte (code page 437 with a
// national layout such as KEYB SU) in the low half and the scan code in the high.
namespace keyboard {

struct Key {
    std::uint16_t code;

    constexpr std::uint8_t byte() const { return static_cast<std::uint8_t>(code); }
    constexpr std::uint8_t scan() const { return static_cast<std::uint8_t>(code >> 8); }
    // Ctrl-Break: the BIOS puts a zero word in the buffer.
    constexpr bool ctrl_break() const { return code == 0; }
    // A key that types no byte: an arrow, a function key. 0xE0 comes with the grey keys of the
    // 101-key keyboard, where it stands for no byte unless the scan code is 0 too.
    constexpr bool extended() const {
        return (byte() == 0 && scan() != 0) || (byte() == 0xE0 && scan() != 0);
    }
};

bool ready();
Key take();  // waits for a key
void drop_all();

}  // namespace keyboard
