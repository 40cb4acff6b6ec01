// Runs the program on the scripted console and prints the screen at the moment it first waits for
// keys the script does not hold: 25 lines of text, a line "--", 25 lines of colours, a line "--" and
// the cursor's row and column (from 0).
//
//   screen_dump [--key BURST]... [--input TYPED]
//
// BURST is what the keyboard holds at one read (the unlock word and Enter, say); TYPED is what is
// typed at the read loop. Both take C escapes: \r, \n, \e, \xNN.

#include "console.hpp"
#include "dump.hpp"
#include "hilperikkola.hpp"
#include "salasana.hpp"
#include "scripted_io.hpp"
#include "screen.hpp"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string unescape(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (*p != '\\' || p[1] == '\0') {
            out += *p;
            continue;
        }
        switch (*++p) {
        case 'r': out += '\r'; break;
        case 'n': out += '\n'; break;
        case 'e': out += '\x1b'; break;
        case 'x': out += static_cast<char>(std::stoi(std::string(p + 1, 2), nullptr, 16)); p += 2; break;
        default: out += *p; break;
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    ScriptedIo::Script script;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--key") == 0)
            script.keyboard.push_back(unescape(argv[i + 1]));
        else if (std::strcmp(argv[i], "--input") == 0)
            script.standard_input += unescape(argv[i + 1]);
    }
    ScriptedIo io(script);
    std::vector<std::pair<int, int>> cursors;
    io.on_present = [&](const Screen& screen) { cursors.emplace_back(screen.row(), screen.col()); };
    {
        Console console(io);
        hilperikkola(console, avaa);
    }
    const std::size_t shown = io.first_idle.value_or(io.waits.size() - 1);
    std::fputs(io.waits[shown].c_str(), stdout);
    std::fputs("--\n", stdout);
    std::fputs(io.wait_colours[shown].c_str(), stdout);
    std::printf("--\n%d %d\n", cursors[shown].first, cursors[shown].second);
}
