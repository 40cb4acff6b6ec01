#include "dos/breaks.hpp"

#include "dos/dos_call.hpp"
#include "dos/far.hpp"

#include <cstdint>

extern "C" {
volatile std::uint8_t break_flag = 0;
void (*ctrl_c_exit)() = nullptr;
void ctrl_break_handler();
void ctrl_c_handler();
void critical_error_handler();
}

// Interrupt handlers, in plain 16-bit code: each is entered with only CS its own. DOS calls
// int 23h on the program's own stack, so the C++ that ends the run can take it over.
asm(R"(
    .text
    .code16
ctrl_break_handler:
    movb $1, %cs:break_flag
    iret
ctrl_c_handler:
    movw %cs, %ax
    movw %ax, %ds
    movw %ax, %es
    movzwl %sp, %esp
    cld
    calll *ctrl_c_exit
critical_error_handler:
    movb $3, %al
    iret
    .code16gcc
)");

namespace {

constexpr std::uint8_t ctrl_break_vector = 0x1B, ctrl_c_vector = 0x23, critical_error_vector = 0x24;

struct Vector {
    std::uint16_t offset, segment;
};
Vector dos_ctrl_break{};
bool taken = false;

dos::Far in_table(std::uint8_t vector) { return dos::Far::at(0, vector * 4); }

// Written straight into the table with interrupts off: int 21h 25h would take the segment in DS.
void set(std::uint8_t vector, Vector to) {
    asm volatile("cli" ::: "memory");
    dos::poke(in_table(vector), to);
    asm volatile("sti" ::: "memory");
}

Vector ours(void (*handler)()) {
    std::uint16_t code_segment;
    asm("movw %%cs, %0" : "=r"(code_segment));
    return {static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(handler)), code_segment};
}

}  // namespace

void breaks::take(void (*end_run)()) {
    ctrl_c_exit = end_run;
    dos_ctrl_break = dos::peek<Vector>(in_table(ctrl_break_vector));
    set(ctrl_break_vector, ours(ctrl_break_handler));
    set(ctrl_c_vector, ours(ctrl_c_handler));
    set(critical_error_vector, ours(critical_error_handler));
    taken = true;
}

void breaks::give_back() {
    if (!taken) return;
    taken = false;
    set(ctrl_break_vector, dos_ctrl_break);
}

bool breaks::break_pressed() {
    const bool pressed = break_flag != 0;
    break_flag = 0;
    return pressed;
}
