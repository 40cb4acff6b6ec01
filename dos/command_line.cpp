#include "dos/command_line.hpp"

#include "dos/dos_call.hpp"
#include "dos/far.hpp"

#include <array>
#include <cstdint>
#include <string_view>

namespace {

// The PSP's last 128 bytes: the tail's length, then the tail, ended by a CR.
constexpr std::uint16_t tail_offset = 0x80;
char tail[128];

constexpr bool is_space(char c) { return c == ' ' || c == '\t'; }

}  // namespace

Komento dos::read_command() {
    copy_in(Far::at(psp_segment, tail_offset), tail, sizeof tail);
    const std::size_t length = static_cast<std::uint8_t>(tail[0]);
    const char* const end = tail + 1 + (length < sizeof tail - 1 ? length : sizeof tail - 1);
    // A word and a space at least for each but the last: the tail's 127 bytes hold 64 at most.
    // On the stack, which this frame gives back before the run needs it.
    std::array<std::string_view, (sizeof tail) / 2> words;
    std::size_t count = 0;
    for (const char* p = tail + 1; p != end && *p != '\r';) {
        if (is_space(*p)) {
            ++p;
            continue;
        }
        const char* const start = p;
        while (p != end && *p != '\r' && !is_space(*p)) ++p;
        words[count++] = {start, static_cast<std::size_t>(p - start)};
    }
    return lue_komento({words.data(), count}, true);
}

Language dos::country_language() {
    constexpr std::uint16_t finland = 358;
    std::array<char, 34> information;  // what DOS fills in: the formats of dates, numbers, money
    const Registers r = call<0x21>(
        {.ax = with(0x38, 0), .bx = 0,
         .dx = static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(information.data()))});
    return !r.carry && r.bx == finland ? Language::finnish : Language::english;
}
