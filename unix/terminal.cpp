#include "unix/terminal.hpp"

#include "unix/restore.hpp"
#include "console/screen.hpp"
#include "console/wipe.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

int wake_pipe[2] = {-1, -1};

// Default colours, the cursor shown, and no scroll region left by a frame that a signal cut
// short; the cursor saved and restored around the region's reset, which would send it home.
constexpr std::string_view reset_bytes = "\x1b[0m\x1b[?25h\x1b" "7\x1b[r\x1b" "8";

void on_wakeup(int sig) {
    const int saved_errno = errno;
    const char why = sig == SIGWINCH ? 'w' : 'c';
    ssize_t ignored = ::write(wake_pipe[1], &why, 1);
    (void)ignored;
    errno = saved_errno;
}

void set_handler(int sig, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
}

// True when `fd` is this session's controlling terminal, the one /dev/tty opened.
bool is_controlling_terminal(int fd) {
    return isatty(fd) && tcgetsid(fd) == getsid(0);
}

void write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EAGAIN) {
            pollfd p{fd, POLLOUT, 0};
            poll(&p, 1, -1);
        } else if (n < 0 && errno != EINTR) {
            return;  // nobody to tell: the text is lost, as on a full disk under DOS
        }
    }
}

// A terminal that TERM says nothing of, or calls dumb, may not understand a cursor move.
bool addressable() {
    const char* term = std::getenv("TERM");
    return term != nullptr && *term != '\0' && std::string_view(term) != "dumb";
}

bool colour_wanted() {
    const char* no_color = std::getenv("NO_COLOR");
    return no_color == nullptr || *no_color == '\0';
}

}  // namespace

void TextStreams::write(Stream stream, std::string_view utf8) {
    send(stream == Stream::error ? STDERR_FILENO : STDOUT_FILENO, utf8);
}

void TextStreams::send(int fd, std::string_view utf8) {
    if (charset_.converts())
        write_all(fd, charset_.from_utf8(utf8));
    else
        write_all(fd, utf8);
}

Terminal::Terminal(Language language, Kind kind)
    : plain_(kind == Kind::plain || !addressable()),
      renderer_({.colour = colour_wanted(), .language = language}) {
    restore::install();
    // Non-blocking, so that a signal's handler never waits for a terminal that has stopped
    // reading; the normal paths wait in poll instead.
    tty_ = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (tty_ >= 0 && tcgetattr(tty_, &user_) != 0) {
        close(tty_);
        tty_ = -1;
    }
    if (tty_ < 0) {
        input_elsewhere_typed_ = isatty(STDIN_FILENO);
        return;
    }

    output_on_screen_ = !plain_ && is_controlling_terminal(STDOUT_FILENO);
    error_on_screen_ = !plain_ && is_controlling_terminal(STDERR_FILENO);
    input_typed_ = is_controlling_terminal(STDIN_FILENO);

    program_ = user_;
    program_.c_lflag &= ~(ICANON | ECHO | ECHONL | IEXTEN);
    program_.c_lflag |= ISIG;
    program_.c_iflag &= ~(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
    program_.c_cc[VMIN] = 1;
    program_.c_cc[VTIME] = 0;
    lines_ = user_;
    lines_.c_lflag |= ICANON | ECHO | ECHOE | ECHOK | ISIG;
    lines_.c_iflag |= ICRNL;

    if (pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) wake_pipe[0] = wake_pipe[1] = -1;
    restore::guard(tty_, user_, plain_ ? std::string_view() : reset_bytes);
    set_handler(SIGCONT, on_wakeup);
    set_handler(SIGWINCH, on_wakeup);
    // A plain terminal keeps the user's modes until the program reads from it.
    if (!plain_) use_modes(program_);

    winsize size{};
    if (ioctl(tty_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0)
        renderer_.resize(size.ws_col, size.ws_row);
}

Terminal::~Terminal() {
    hide_keys(false);
    if (tty_ < 0) return;
    if (!plain_) write_all(tty_, reset_bytes);
    restore::now();
    for (const int sig : {SIGCONT, SIGWINCH}) set_handler(sig, SIG_DFL);
    for (int& fd : wake_pipe) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
    close(tty_);
}

bool Terminal::on_screen(Stream stream) const {
    return stream == Stream::output ? output_on_screen_ : error_on_screen_;
}

void Terminal::write(Stream stream, std::string_view utf8) {
    if (stream == Stream::screen)
        streams_.send(tty_, utf8);
    else
        streams_.write(stream, utf8);
}

EditKeys Terminal::edit_keys() const {
    EditKeys keys;
    if (tty_ < 0) return keys;
    auto key = [](cc_t c, unsigned char fallback) {
        return c == _POSIX_VDISABLE ? fallback : static_cast<unsigned char>(c);
    };
    keys.erase = key(user_.c_cc[VERASE], keys.erase);
    keys.kill = key(user_.c_cc[VKILL], keys.kill);
    keys.end = key(user_.c_cc[VEOF], keys.end);
    return keys;
}

std::size_t Terminal::read(Input input, char* buffer, std::size_t size, bool signals) {
    const int fd = input == Input::keyboard && tty_ >= 0 ? tty_ : STDIN_FILENO;
    const bool from_terminal = tty_ >= 0 && (fd == tty_ || input_typed_);
    if (from_terminal && plain_) use_modes(input == Input::keyboard ? program_ : lines_);
    if (from_terminal && !signals) set_signals(false);
    Charset& charset = streams_.charset();
    std::size_t got = 0;
    if (charset.converts()) {
        std::array<char, 512> raw;
        const std::size_t want = std::clamp<std::size_t>(size / Charset::growth, 1, raw.size());
        const std::size_t n = read_bytes(fd, raw.data(), want);
        got = charset.to_utf8(raw.data(), n, buffer);
        wipe(raw.data(), n);  // it may have held the unlock word
    } else {
        got = read_bytes(fd, buffer, size);
    }
    if (from_terminal && !signals) set_signals(true);
    return got;
}

std::size_t Terminal::read_bytes(int fd, char* buffer, std::size_t size) {
    for (;;) {
        // SIGTSTP gives the user's modes back, echo and all, whether or not it stops us; it also
        // cuts the wait short, so that they are taken away again here.
        if (hidden_) tcsetattr(STDIN_FILENO, TCSANOW, &quiet_);
        pollfd wait[2] = {{fd, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
        const int ready = poll(wait, wake_pipe[0] >= 0 ? 2 : 1, -1);
        if (ready < 0 && errno != EINTR) return 0;
        if (ready <= 0) continue;
        if (wait[1].revents & POLLIN) handle_wakeups();
        if (wait[0].revents == 0) continue;
        const ssize_t n = ::read(fd, buffer, size);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        return n > 0 ? static_cast<std::size_t>(n) : 0;
    }
}

void Terminal::discard_typeahead() {
    if (tty_ >= 0) tcflush(tty_, TCIFLUSH);
}

// Only a terminal that is standard input but not ours echoes keys: it is still in the user's
// modes. Its echo goes off as a careful password prompt turns it off, and comes back after.
void Terminal::hide_keys(bool hidden) {
    if (!input_elsewhere_typed_ || hidden == hidden_) return;
    hidden_ = hidden;
    if (!hidden) {
        restore::now();
        return;
    }
    termios user{};
    if (tcgetattr(STDIN_FILENO, &user) != 0) {
        hidden_ = false;
        return;
    }
    quiet_ = user;
    quiet_.c_lflag &= ~(ECHO | ECHOE | ECHOK | ECHONL);
    restore::guard(STDIN_FILENO, user);
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet_);
}

void Terminal::present(const Screen& screen) {
    shown_ = &screen;
    if (tty_ >= 0 && !plain_) streams_.send(tty_, renderer_.frame(screen));
}

void Terminal::use_modes(termios& modes) {
    if (applied_ == &modes) return;
    applied_ = &modes;
    tcsetattr(tty_, TCSANOW, &modes);
}

// Ctrl-C and Ctrl-\ end the program while a line is typed, and are ordinary keys otherwise.
// Ctrl-Z stops it either way, as job control expects.
void Terminal::set_signals(bool on) {
    program_.c_cc[VINTR] = on ? user_.c_cc[VINTR] : _POSIX_VDISABLE;
    program_.c_cc[VQUIT] = on ? user_.c_cc[VQUIT] : _POSIX_VDISABLE;
    applied_ = &program_;
    tcsetattr(tty_, TCSANOW, &program_);
}

void Terminal::handle_wakeups() {
    char why[32];
    bool resized = false, resumed = false;
    for (ssize_t n; (n = ::read(wake_pipe[0], why, sizeof why)) > 0;) {
        for (ssize_t i = 0; i < n; ++i) (why[i] == 'w' ? resized : resumed) = true;
    }
    if (resumed && applied_) tcsetattr(tty_, TCSANOW, applied_);
    winsize size{};
    if ((resized || resumed) && ioctl(tty_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 &&
        size.ws_row > 0)
        renderer_.resize(size.ws_col, size.ws_row);
    if (resized || resumed) repaint();
}

void Terminal::repaint() {
    renderer_.invalidate();
    if (shown_ && !plain_) streams_.send(tty_, renderer_.frame(*shown_));
}
