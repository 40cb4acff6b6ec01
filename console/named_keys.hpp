#pragma once

#include <array>
#include <optional>
#include <string_view>

// The keys that type no character, by the names a browser's key events give them, and the bytes
// a terminal (xterm) sends for each: an edition whose keyboard names its keys turns them into
// these bytes, so that the console services take every edition's keys alike.
struct NamedKey {
    std::string_view name;
    std::string_view bytes;
    bool in_browser;  // false: the browser keeps the key for itself (F5 reloads, F11 fills)
};

inline constexpr std::array<NamedKey, 26> named_keys{{
    {"Enter", "\r", true},
    {"Backspace", "\x7f", true},
    {"Tab", "\t", true},
    {"Escape", "\x1b", true},
    {"ArrowUp", "\x1b[A", true},
    {"ArrowDown", "\x1b[B", true},
    {"ArrowRight", "\x1b[C", true},
    {"ArrowLeft", "\x1b[D", true},
    {"Home", "\x1b[H", true},
    {"End", "\x1b[F", true},
    {"Insert", "\x1b[2~", true},
    {"Delete", "\x1b[3~", true},
    {"PageUp", "\x1b[5~", true},
    {"PageDown", "\x1b[6~", true},
    {"F1", "\x1bOP", false},
    {"F2", "\x1bOQ", false},
    {"F3", "\x1bOR", false},
    {"F4", "\x1bOS", false},
    {"F5", "\x1b[15~", false},
    {"F6", "\x1b[17~", false},
    {"F7", "\x1b[18~", false},
    {"F8", "\x1b[19~", false},
    {"F9", "\x1b[20~", false},
    {"F10", "\x1b[21~", false},
    {"F11", "\x1b[23~", false},
    {"F12", "\x1b[24~", false},
}};

// The bytes of the key of that name; nothing for a name the table lacks.
constexpr std::optional<std::string_view> named_key(std::string_view name) {
    for (const NamedKey& key : named_keys)
        if (key.name == name) return key.bytes;
    return std::nullopt;
}

// Esc, while a line is typed, kills the line as the terminal's kill key Ctrl-U does: the editions
// whose keyboard has no kill key of its own send this for it.
inline constexpr unsigned char line_kill_key = 0x15;
