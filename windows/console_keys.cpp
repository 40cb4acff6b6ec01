#include "windows/console_keys.hpp"

#include "console/utf8.hpp"

#include <string_view>

namespace {

constexpr wchar_t escape = 0x1B;

// What a terminal sends for the keys that type no character, so that they reach the console
// services as they do on Unix: one key each at getch.
std::string_view sequence(WORD virtual_key) {
    switch (virtual_key) {
    case VK_UP: return "\x1b[A";
    case VK_DOWN: return "\x1b[B";
    case VK_RIGHT: return "\x1b[C";
    case VK_LEFT: return "\x1b[D";
    case VK_HOME: return "\x1b[H";
    case VK_END: return "\x1b[F";
    case VK_INSERT: return "\x1b[2~";
    case VK_DELETE: return "\x1b[3~";
    case VK_PRIOR: return "\x1b[5~";
    case VK_NEXT: return "\x1b[6~";
    case VK_F1: return "\x1bOP";
    case VK_F2: return "\x1bOQ";
    case VK_F3: return "\x1bOR";
    case VK_F4: return "\x1bOS";
    case VK_F5: return "\x1b[15~";
    case VK_F6: return "\x1b[17~";
    case VK_F7: return "\x1b[18~";
    case VK_F8: return "\x1b[19~";
    case VK_F9: return "\x1b[20~";
    case VK_F10: return "\x1b[21~";
    case VK_F11: return "\x1b[23~";
    case VK_F12: return "\x1b[24~";
    default: return {};
    }
}

}  // namespace

std::string ConsoleKeys::bytes(const KEY_EVENT_RECORD& event, bool line) {
    const WORD virtual_key = event.wVirtualKeyCode;
    wchar_t ch = event.uChar.UnicodeChar;
    // A character typed as Alt and digits on the keypad comes when Alt is let go.
    const bool alt_code = !event.bKeyDown && virtual_key == VK_MENU && ch != 0;
    if (!event.bKeyDown && !alt_code) return {};
    if (ch == 0 && virtual_key == VK_ESCAPE) ch = escape;  // wine's console leaves it out
    if (line && end_pending_) {
        if (ch != '\r') return {};
        end_pending_ = false;
        return std::string(1, static_cast<char>(end));
    }
    if (ch == 0) return std::string(sequence(virtual_key));
    if (line && ch == escape) return std::string(1, static_cast<char>(kill));
    if (line && ch == end) {
        end_pending_ = true;
        return {};
    }
    char32_t code = ch;
    if (ch >= 0xD800 && ch < 0xDC00) {  // the first half of a character beyond 16 bits
        high_surrogate_ = ch;
        return {};
    }
    if (ch >= 0xDC00 && ch < 0xE000) {
        if (high_surrogate_ == 0) return {};
        code = 0x10000 + ((static_cast<char32_t>(high_surrogate_) - 0xD800) << 10) + (ch - 0xDC00);
    }
    high_surrogate_ = 0;
    return std::string(utf8::encode(code));
}
