// Runs the program on the scripted console and prints the screen at the moment it first waits for
// keys the script does not hold: 25 lines of text, a line "--", 25 lines of colours, a line "--" and
// the cursor's row and column (from 0).
//
//   screen_dump [--no-console] [--key BURST]... [--input TYPED]
//
// BURST is what the keyboard holds at one read (the unlock word and Enter, say); TYPED is what is
// typed at the read loop. Both take C escapes: \r, \n, \e, \xNN. With --no-console there
// is no screen and no keyboard: TYPED is all the input, and what the program writes to standard
// output and error is printed to them.

#include "console/console.hpp"
#include "console/dump.hpp"
#include "viewer/hilperikkola.hpp"
#include "viewer/salasana.hpp"
#include "console/scripted_io.hpp"
#include "console/screen.hpp"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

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
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);  // the dumps' line feeds as they are
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    ScriptedIo::Script script;
    bool no_console = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-console") == 0) {
            no_console = true;
            script.typed = false;
            script.keyboard_is_standard_input = true;
            script.output_on_screen = script.error_on_screen = false;
        } else if (i + 1 < argc && std::strcmp(argv[i], "--key") == 0) {
            script.keyboard.push_back(unescape(argv[++i]));
        } else if (i + 1 < argc && std::strcmp(argv[i], "--input") == 0) {
            script.standard_input += unescape(argv[++i]);
        }
    }
    ScriptedIo io(script);
    std::vector<std::pair<int, int>> cursors;
    io.on_present = [&](const Screen& screen) { cursors.emplace_back(screen.row(), screen.col()); };
    {
        Console console(io);
        hilperikkola(console, avaa);
    }
    if (no_console) {
        std::fwrite(io.output.data(), 1, io.output.size(), stdout);
        std::fwrite(io.error.data(), 1, io.error.size(), stderr);
        return 0;
    }
    const std::size_t shown = io.first_idle.value_or(io.waits.size() - 1);
    std::fputs(io.waits[shown].c_str(), stdout);
    std::fputs("--\n", stdout);
    std::fputs(io.wait_colours[shown].c_str(), stdout);
    std::printf("--\n%d %d\n", cursors[shown].first, cursors[shown].second);
}
