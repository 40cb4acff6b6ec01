/*
 * Translates one key event at a time into bytes, remembering between calls only a Ctrl-Z that
 * waits for Enter and the first half of a surrogate pair. An empty result means that the event
 * adds no input.
 */
#include "windows/console_keys.hpp"

#include "console/named_keys.hpp"
#include "console/utf8.hpp"

#include <string_view>

namespace {

constexpr wchar_t escape = 0x1B;

// The name, in console/named_keys.hpp, of a key that types no character.
std::string_view name_of(WORD virtual_key) {
    switch (virtual_key) {
    case VK_UP: return "ArrowUp";
    case VK_DOWN: return "ArrowDown";
    case VK_RIGHT: return "ArrowRight";
    case VK_LEFT: return "ArrowLeft";
    case VK_HOME: return "Home";
    case VK_END: return "End";
    case VK_INSERT: return "Insert";
    case VK_DELETE: return "Delete";
    case VK_PRIOR: return "PageUp";
    case VK_NEXT: return "PageDown";
    case VK_F1: return "F1";
    case VK_F2: return "F2";
    case VK_F3: return "F3";
    case VK_F4: return "F4";
    case VK_F5: return "F5";
    case VK_F6: return "F6";
    case VK_F7: return "F7";
    case VK_F8: return "F8";
    case VK_F9: return "F9";
    case VK_F10: return "F10";
    case VK_F11: return "F11";
    case VK_F12: return "F12";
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
    // Ctrl-Z, a, Enter gives the single end byte: the a is dropped and Enter itself is not passed
    // on.
    if (line && end_pending_) {
        if (ch != '\r') return {};
        end_pending_ = false;
        return std::string(1, static_cast<char>(end));
    }
    if (ch == 0) return std::string(named_key(name_of(virtual_key)).value_or(""));
    // Outside a typed line, Esc goes through below as its own character.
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
        // A second half with no first half before it makes no character.
        if (high_surrogate_ == 0) return {};
        // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
        code = 0x10000 + ((static_cast<char32_t>(high_surrogate_) - 0xD800) << 10) + (ch - 0xDC00);
    }
    // Also drops a first half that an ordinary character followed, so it cannot pair with a later
    // one.
    high_surrogate_ = 0;
    return std::string(utf8::encode(code));
}
