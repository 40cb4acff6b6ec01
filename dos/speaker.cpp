#include "dos/speaker.hpp"

#include "dos/dos_call.hpp"
#include "dos/far.hpp"

#include <cstdint>

namespace {

constexpr std::uint16_t timer_control = 0x43, timer_channel_2 = 0x42, speaker_port = 0x61;
constexpr std::uint8_t channel_2_square_wave = 0xB6;  // channel 2, low then high byte, mode 3
constexpr std::uint8_t speaker_on = 0x03;             // the gate of channel 2 and the speaker
constexpr std::uint32_t timer_hz = 1193182;
constexpr std::uint32_t tone_hz = 880;
// The BIOS's clock, 18.2 ticks a second: the tone lasts two ticks, about 0.1 s.
constexpr dos::Far bios_ticks = dos::Far::at(0x40, 0x6C);
constexpr int tone_ticks = 2;

void wait_ticks(int ticks) {
    auto last = dos::peek<std::uint16_t>(bios_ticks);
    while (ticks > 0) {
        const auto now = dos::peek<std::uint16_t>(bios_ticks);
        if (now != last) {
            last = now;
            --ticks;
        }
    }
}

}  // namespace

void speaker::beep() {
    constexpr auto divisor = static_cast<std::uint16_t>(timer_hz / tone_hz);
    dos::out(timer_control, channel_2_square_wave);
    dos::out(timer_channel_2, dos::low(divisor));
    dos::out(timer_channel_2, dos::high(divisor));
    const std::uint8_t before = dos::in(speaker_port);
    dos::out(speaker_port, before | speaker_on);
    wait_ticks(tone_ticks);
    dos::out(speaker_port, before & ~speaker_on);
    wait_ticks(1);  // a pause, so that bells in a row are heard as such
}
