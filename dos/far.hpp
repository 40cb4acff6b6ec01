#pragma once

#include <cstddef>
#include <cstdint>

// Memory outside the program's one near segment: the far data of its image (the sections .far.*
// of dos.ld), the memory DOS gives it, text memory and the BIOS data area. C++ has no far
// pointers, so such memory is named by its linear address and reached only through these copies.
namespace dos {

struct Far {
    std::uint32_t linear;  // below 1 MiB

    constexpr std::uint16_t segment() const { return static_cast<std::uint16_t>(linear >> 4); }
    constexpr std::uint16_t offset() const { return static_cast<std::uint16_t>(linear & 0x0F); }
    constexpr Far operator+(std::uint32_t bytes) const { return {linear + bytes}; }

    static constexpr Far at(std::uint16_t segment, std::uint16_t offset = 0) {
        return {(std::uint32_t{segment} << 4) + offset};
    }
};

// Where far data of the image is, from the address the linker gave it (an offset from the start
// of the image). Declare such data with DOS_FAR.
Far image_far(const void* linked);
#define DOS_FAR(name) __attribute__((section(".far." name)))

// Copies and fills of at most 65,520 bytes, so that one segment reaches them from a normalised
// address.
inline void copy_in(Far from, void* to, std::size_t size) {
    std::uint32_t source = from.offset(), target = reinterpret_cast<std::uintptr_t>(to);
    std::uint32_t count = size;
    asm volatile("pushw %%ds\n\t"
                 "movw %w[segment], %%ds\n\t"
                 "rep movsb\n\t"
                 "popw %%ds"
                 : "+S"(source), "+D"(target), "+c"(count)
                 : [segment] "r"(from.segment())
                 : "memory");
}

inline void copy_out(const void* from, Far to, std::size_t size) {
    std::uint32_t source = reinterpret_cast<std::uintptr_t>(from), target = to.offset();
    std::uint32_t count = size;
    asm volatile("pushw %%es\n\t"
                 "movw %w[segment], %%es\n\t"
                 "rep movsb\n\t"
                 "popw %%es"
                 : "+S"(source), "+D"(target), "+c"(count)
                 : [segment] "r"(to.segment())
                 : "memory");
}

inline void fill(Far to, std::uint8_t byte, std::size_t size) {
    std::uint32_t target = to.offset(), count = size;
    asm volatile("pushw %%es\n\t"
                 "movw %w[segment], %%es\n\t"
                 "rep stosb\n\t"
                 "popw %%es"
                 : "+D"(target), "+c"(count)
                 : "a"(byte), [segment] "r"(to.segment())
                 : "memory");
}

template <typename T>
T peek(Far at) {
    T value;
    copy_in(at, &value, sizeof value);
    return value;
}

template <typename T>
void poke(Far at, const T& value) {
    copy_out(&value, at, sizeof value);
}

}  // namespace dos
