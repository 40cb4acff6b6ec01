#pragma once

#include <cstdint>

// Calls of the BIOS and of DOS through their software interrupts, with the registers they take
// and give back. DS, ES and SS stay on the program's near segment, so a near pointer in DX, SI or
// DI is a full address for them.
namespace dos {

struct Registers {
    std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0;
    bool carry = false;  // DOS's sign of an error
};

// BP is saved around the call: some BIOSes lose it in the scrolls of int 10h.
template <std::uint8_t vector>
inline Registers call(Registers r) {
    asm volatile("pushl %%ebp\n\t"
                 "int %[vector]\n\t"
                 "popl %%ebp"
                 : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "+S"(r.si), "+D"(r.di),
                   "=@ccc"(r.carry)
                 : [vector] "i"(vector)
                 : "memory");
    return r;
}

constexpr std::uint16_t with(std::uint8_t high, std::uint8_t low = 0) {
    return static_cast<std::uint16_t>(high << 8 | low);
}
constexpr std::uint8_t high(std::uint16_t word) { return static_cast<std::uint8_t>(word >> 8); }
constexpr std::uint8_t low(std::uint16_t word) { return static_cast<std::uint8_t>(word); }

inline std::uint8_t in(std::uint16_t port) {
    std::uint8_t value;
    asm volatile("inb %1, %0" : "=a"(value) : "Nd"(port));
    return value;
}

inline void out(std::uint16_t port, std::uint8_t value) {
    asm volatile("outb %0, %1" : : "a"(value), "Nd"(port));
}

// The exit calls (the static objects' destructors, those of at_exit), then back to DOS with
// `status`.
[[noreturn]] void exit(int status);
void at_exit(void (*function)());
// The status of a program that found itself in a state that cannot be.
inline constexpr int failed = 255;

}  // namespace dos

extern "C" std::uint16_t psp_segment;
