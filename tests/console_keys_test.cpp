/*
 * Feeds hand-built Windows key events to a ConsoleKeys and compares the bytes that come back. The
 * cases of a table go through a helper that keeps one ConsoleKeys for a whole sequence, so what
 * one event leaves behind for the next (half of a character, a waiting Ctrl-Z) shows in the
 * result. The last test calls the object directly, because it has to forget between two events.
 */
#include "windows/console_keys.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The control key state stays zero, so Ctrl shows only in the character: Ctrl-C is the key 'C'
// with the character 0x03.
KEY_EVENT_RECORD event(WORD virtual_key, wchar_t ch, bool down = true) {
    KEY_EVENT_RECORD e{};
    e.bKeyDown = down;
    e.wRepeatCount = 1;
    e.wVirtualKeyCode = virtual_key;
    e.uChar.UnicodeChar = ch;
    return e;
}

// The bytes of the events in turn, each one's in brackets.
std::string bytes(const std::vector<KEY_EVENT_RECORD>& events, bool line) {
    ConsoleKeys keys;
    std::string out;
    // The brackets make an event that gives no bytes visible: 0xD83D gives "[]", and 0xDE00 after
    // it the whole of U+1F600.
    for (const KEY_EVENT_RECORD& e : events) out += "[" + keys.bytes(e, line) + "]";
    return out;
}

TEST(ConsoleKeys, WhatEachKeyBecomes) {
    struct Case {
        const char* what;
        std::vector<KEY_EVENT_RECORD> events;
        bool line;
        std::string want;
    };
    const Case cases[] = {
        {"a letter", {event('A', L'a')}, false, "[a]"},
        {"ä, in UTF-8", {event(0, 0xE4)}, false, "[\xC3\xA4]"},
        {"a character past 16 bits, in two halves", {event(0, 0xD83D), event(0, 0xDE00)}, false,
         "[][\xF0\x9F\x98\x80]"},
        {"a lone second half", {event(0, 0xDE00)}, false, "[]"},
        {"Enter and Backspace", {event(VK_RETURN, L'\r'), event(VK_BACK, L'\b')}, true, "[\r][\b]"},
        {"arrows and function keys as an xterm sends them",
         {event(VK_UP, 0), event(VK_LEFT, 0), event(VK_F1, 0), event(VK_F12, 0),
          event(VK_DELETE, 0)},
         false, "[\x1b[A][\x1b[D][\x1bOP][\x1b[24~][\x1b[3~]"},
        {"Shift alone, and a key let go", {event(VK_SHIFT, 0), event('A', L'a', false)}, false,
         "[][]"},
        {"a character typed as Alt and digits, when Alt is let go", {event(VK_MENU, 0xE4, false)},
         false, "[\xC3\xA4]"},
        {"Esc at getch", {event(VK_ESCAPE, 0x1B)}, false, "[\x1b]"},
        {"Esc in a line kills it", {event(VK_ESCAPE, 0x1B)}, true, "[\x15]"},
        {"Esc without its character, as wine sends it", {event(VK_ESCAPE, 0)}, true, "[\x15]"},
        {"Ctrl-C as a key", {event('C', 0x03)}, false, "[\x03]"},
        {"Ctrl-Z at getch is a key", {event('Z', 0x1A)}, false, "[\x1a]"},
        {"Ctrl-Z in a line waits for Enter, the keys between lost",
         {event('Z', 0x1A), event('A', L'a'), event(VK_RETURN, L'\r'), event('B', L'b')}, true,
         "[][][\x1a][b]"},
    };
    for (const Case& c : cases) EXPECT_EQ(bytes(c.events, c.line), c.want) << c.what;
}

TEST(ConsoleKeys, ForgettingDropsAWaitingCtrlZ) {
    ConsoleKeys keys;
    EXPECT_EQ(keys.bytes(event('Z', 0x1A), true), "");
    keys.forget();
    // Were the Ctrl-Z still waiting, Enter would give 0x1a here, as in the table's last case.
    EXPECT_EQ(keys.bytes(event(VK_RETURN, L'\r'), true), "\r");
}

}  // namespace
