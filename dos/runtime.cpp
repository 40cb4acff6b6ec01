// What the compiler's code expects of a C++ runtime, for a program that has none: the start from
// DOS, the static constructors and destructors, and the few functions that g++ calls on its own.

#include "dos/dos_call.hpp"
#include "dos/far.hpp"

#include <cstddef>
#include <cstdint>

extern "C" {
extern char __bss_start[], __bss_end[];
extern void (*__init_array_start[])(), (*__init_array_end[])();
int main();
[[noreturn]] void dos_start();
}

// DOS enters with CS and SS on the near segment (the header says so) and DS and ES on the PSP.
// The stack pointer's upper half is zeroed, for the 32-bit addressing that g++ -m16 uses.
asm(R"(
    .section .text.start, "ax"
    .code16gcc
    .globl _start
_start:
    movw %ds, %ax
    movw %cs, %bx
    movw %bx, %ds
    movw %bx, %es
    movw %ax, psp_segment
    cli
    movw %bx, %ss
    movzwl %sp, %esp
    sti
    cld
    calll dos_start
)");

namespace {

// The destructors of static objects, run at the exit in the reverse order of construction.
struct ExitCall {
    void (*function)(void*);
    void* object;
};
constexpr std::size_t most_exit_calls = 16;
ExitCall exit_calls[most_exit_calls];
std::size_t exit_call_count = 0;

}  // namespace

extern "C" {

// In the data, not the bss: _start sets it before dos_start clears the bss.
[[gnu::section(".data.psp_segment")]] std::uint16_t psp_segment;
void* __dso_handle = nullptr;

void dos_start() {
    for (char* p = __bss_start; p != __bss_end; ++p) *p = 0;
    for (auto* init = __init_array_start; init != __init_array_end; ++init) (*init)();
    dos::exit(main());
}

int __cxa_atexit(void (*function)(void*), void* object, void*) {
    if (exit_call_count == most_exit_calls) return -1;
    exit_calls[exit_call_count++] = {function, object};
    return 0;
}

// What cannot happen ends the program with the machine given back (dos::exit runs the exit
// calls, the console's among them).
void __cxa_pure_virtual() { dos::exit(dos::failed); }

void* memcpy(void* to, const void* from, std::size_t size) {
    auto* t = static_cast<unsigned char*>(to);
    const auto* f = static_cast<const unsigned char*>(from);
    while (size-- > 0) *t++ = *f++;
    return to;
}

void* memmove(void* to, const void* from, std::size_t size) {
    auto* t = static_cast<unsigned char*>(to);
    const auto* f = static_cast<const unsigned char*>(from);
    if (t < f) return memcpy(to, from, size);
    while (size-- > 0) t[size] = f[size];
    return to;
}

void* memset(void* to, int byte, std::size_t size) {
    auto* t = static_cast<unsigned char*>(to);
    while (size-- > 0) *t++ = static_cast<unsigned char>(byte);
    return to;
}

int memcmp(const void* a, const void* b, std::size_t size) {
    const auto* x = static_cast<const unsigned char*>(a);
    const auto* y = static_cast<const unsigned char*>(b);
    for (; size > 0; --size, ++x, ++y)
        if (*x != *y) return *x < *y ? -1 : 1;
    return 0;
}

void* memchr(const void* bytes, int byte, std::size_t size) {
    const auto* b = static_cast<const unsigned char*>(bytes);
    for (; size > 0; --size, ++b)
        if (*b == static_cast<unsigned char>(byte)) return const_cast<unsigned char*>(b);
    return nullptr;
}

std::size_t strlen(const char* text) {
    std::size_t n = 0;
    while (text[n] != '\0') ++n;
    return n;
}

}  // extern "C"

// The standard headers' checks that would throw, with -fno-exceptions.
namespace std {
[[noreturn]] void __throw_out_of_range_fmt(const char*, ...) { dos::exit(dos::failed); }
}  // namespace std

// Nothing is ever allocated on the heap; a virtual destructor still names these.
void operator delete(void*) noexcept {}
void operator delete(void*, std::size_t) noexcept {}

namespace dos {

void at_exit(void (*function)()) {
    __cxa_atexit([](void* f) { reinterpret_cast<void (*)()>(f)(); }, reinterpret_cast<void*>(function),
                 nullptr);
}

void run_exit_calls() {
    while (exit_call_count > 0) {
        const ExitCall& call = exit_calls[--exit_call_count];
        call.function(call.object);
    }
}

}  // namespace dos

void dos::exit(int status) {
    run_exit_calls();
    call<0x21>({.ax = with(0x4C, static_cast<std::uint8_t>(status))});
    __builtin_unreachable();
}

extern "C" char __near_paragraph[];

dos::Far dos::image_far(const void* linked) {
    std::uint16_t code_segment;
    asm("movw %%cs, %0" : "=r"(code_segment));
    const auto near_paragraph = static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(__near_paragraph));
    return Far::at(code_segment - near_paragraph) + reinterpret_cast<std::uintptr_t>(linked);
}
