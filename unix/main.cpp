#include "viewer/valitsimet.hpp"
#include "unix/terminal.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <vector>

namespace {

// A standard descriptor left closed by whoever started us would be taken by the next file we
// open, and text meant for that stream would go into it.
void open_closed_standard_descriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) < 0 && errno == EBADF && open("/dev/null", O_RDWR) < 0) return;
    }
}

// The language of the messages, as the locale's variables name it in the order they count.
Language locale_language() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value == nullptr || *value == '\0') continue;
        const std::string_view locale(value);
        const bool finnish = locale.starts_with("fi") &&
                             (locale.size() == 2 || std::string_view("_.@").find(locale[2]) !=
                                                        std::string_view::npos);
        return finnish ? Language::finnish : Language::english;
    }
    return Language::english;
}

}  // namespace

int main(int argc, char** argv) {
    open_closed_standard_descriptors();
    const std::vector<std::string_view> arguments(argv + std::min(argc, 1), argv + argc);
    return aja<Terminal, TextStreams>(lue_komento(arguments), locale_language());
}
