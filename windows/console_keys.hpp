#pragma once

#include "console/named_keys.hpp"

#include <string>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

// What the console's key events become: the bytes a terminal sends for the same keys, so that
// the console services take them as they do on Unix. A character is its UTF-8; a key without
// one (an arrow, a function key) the sequence of an xterm; a key that makes neither, nothing.
class ConsoleKeys {
public:
    // The kill and end keys of a typed line, as the console services see them.
    static constexpr unsigned char kill = line_kill_key;  // Ctrl-U; Esc becomes it too
    static constexpr unsigned char end = 0x1A;   // Ctrl-Z

    // The bytes of one event. In a typed line (`line`), Esc kills the line, and Ctrl-Z ends the
    // input once Enter follows, as everywhere on Windows; the keys between them count for nothing.
    std::string bytes(const KEY_EVENT_RECORD& event, bool line);
    // Drops a Ctrl-Z that waits for Enter, and the first half of a character.
    void forget() {
        end_pending_ = false;
        high_surrogate_ = 0;
    }

private:
    bool end_pending_ = false;
    wchar_t high_surrogate_ = 0;
};
