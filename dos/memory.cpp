/*
 * Holds one block from DOS at a time: reserving drops the old block first, and releasing zeroes
 * the block before DOS gets it back.
 */
#include "dos/memory.hpp"

#include "dos/dos_call.hpp"

namespace {

constexpr std::uint32_t paragraph = 16;

void wipe(dos::Far at, std::uint32_t bytes) {
    // One fill reaches at most 65,520 bytes, so larger blocks go in 32 KB pieces.
    constexpr std::uint32_t most = 0x8000;
    while (bytes > 0) {
        const std::uint32_t chunk = bytes < most ? bytes : most;
        dos::fill(at, 0, chunk);
        at = at + chunk;
        bytes -= chunk;
    }
}

}  // namespace

bool dos::Memory::reserve(std::uint32_t bytes) {
    release();
    // Rounded up to whole paragraphs: 17 bytes take 2.
    const std::uint32_t paragraphs = (bytes + paragraph - 1) / paragraph;
    if (paragraphs > 0xFFFF) return false;
    const Registers r = call<0x21>({.ax = with(0x48), .bx = static_cast<std::uint16_t>(paragraphs)});
    if (r.carry) return false;
    segment_ = r.ax;
    bytes_ = bytes;
    return true;
}

void dos::Memory::release() {
    // Segment 0 means none held, so releasing twice is harmless.
    if (segment_ == 0) return;
    wipe(at(0), bytes_);
    // int 21h 49h takes the block in ES.
    std::uint16_t ax = with(0x49);
    // ES is restored because compiled code expects it on the near segment.
    asm volatile("pushw %%es\n\t"
                 "movw %w1, %%es\n\t"
                 "int $0x21\n\t"
                 "popw %%es"
                 : "+a"(ax)
                 : "r"(segment_)
                 : "memory", "cc");
    segment_ = 0;
    bytes_ = 0;
}
