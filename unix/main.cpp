#include "console/console.hpp"
#include "viewer/hilperikkola.hpp"
#include "viewer/salasana.hpp"
#include "unix/terminal.hpp"

#include <cerrno>
#include <fcntl.h>

namespace {

// A standard descriptor left closed by whoever started us would be taken by the next file we
// open, and text meant for that stream would go into it.
void open_closed_standard_descriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) < 0 && errno == EBADF && open("/dev/null", O_RDWR) < 0) return;
    }
}

}  // namespace

int main() {
    open_closed_standard_descriptors();
    Terminal terminal;
    Console console(terminal);
    return hilperikkola(console, avaa);
}
