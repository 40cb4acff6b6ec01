#include "terminal.hpp"

#include "screen.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// What the signal handlers need, kept where they can reach it without locks or allocation.
volatile sig_atomic_t active = 0;
int tty_fd = -1;
termios user_modes;     // the terminal as the user had it
termios program_modes;  // ours, applied again after a stop
int wake_pipe[2] = {-1, -1};

constexpr char reset_bytes[] = "\x1b[0m\x1b[?25h";
constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

// Gives the terminal back as the user had it; safe inside a signal handler.
void restore(int when) {
    if (!active) return;
    const int saved_errno = errno;
    ssize_t ignored = ::write(tty_fd, reset_bytes, sizeof reset_bytes - 1);
    (void)ignored;
    tcsetattr(tty_fd, when, &user_modes);
    errno = saved_errno;
}

void restore_at_exit() {
    restore(TCSAFLUSH);
    active = 0;
}

void set_handler(int sig, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
}

void raise_default(int sig) {
    set_handler(sig, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(sig);
}

// A signal that ends the program: restore, then die of it as if nobody had caught it.
void on_ending_signal(int sig) {
    restore(TCSANOW);
    active = 0;
    raise_default(sig);
}

// Ctrl-Z: the user's terminal while stopped; ours again, and a repaint, on SIGCONT.
void on_stop(int sig) {
    restore(TCSANOW);
    raise_default(sig);
    set_handler(sig, on_stop);
}

void on_wakeup(int sig) {
    const int saved_errno = errno;
    const char why = sig == SIGWINCH ? 'w' : 'c';
    ssize_t ignored = ::write(wake_pipe[1], &why, 1);
    (void)ignored;
    errno = saved_errno;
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

bool colour_wanted() {
    const char* no_color = std::getenv("NO_COLOR");
    return no_color == nullptr || *no_color == '\0';
}

}  // namespace

Terminal::Terminal() : renderer_({.colour = colour_wanted()}) {
    tty_ = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty_ >= 0 && tcgetattr(tty_, &user_) != 0) {
        close(tty_);
        tty_ = -1;
    }
    if (tty_ < 0) return;

    output_on_screen_ = is_controlling_terminal(STDOUT_FILENO);
    error_on_screen_ = is_controlling_terminal(STDERR_FILENO);
    input_typed_ = is_controlling_terminal(STDIN_FILENO);

    tty_fd = tty_;
    user_modes = user_;
    program_modes = user_;
    program_modes.c_lflag &= ~(ICANON | ECHO | ECHONL | IEXTEN);
    program_modes.c_lflag |= ISIG;
    program_modes.c_iflag &= ~(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
    program_modes.c_cc[VMIN] = 1;
    program_modes.c_cc[VTIME] = 0;

    if (pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) wake_pipe[0] = wake_pipe[1] = -1;
    static bool registered = false;
    if (!registered) registered = std::atexit(restore_at_exit) == 0;
    active = 1;
    for (const int sig : ending_signals) set_handler(sig, on_ending_signal);
    set_handler(SIGTSTP, on_stop);
    set_handler(SIGCONT, on_wakeup);
    set_handler(SIGWINCH, on_wakeup);
    tcsetattr(tty_, TCSANOW, &program_modes);

    winsize size{};
    if (ioctl(tty_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0)
        renderer_.resize(size.ws_col, size.ws_row);
}

Terminal::~Terminal() {
    if (tty_ < 0) return;
    restore_at_exit();
    for (const int sig : ending_signals) set_handler(sig, SIG_DFL);
    for (const int sig : {SIGTSTP, SIGCONT, SIGWINCH}) set_handler(sig, SIG_DFL);
    for (int& fd : wake_pipe) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
    close(tty_);
    tty_fd = -1;
}

bool Terminal::on_screen(Stream stream) const {
    return stream == Stream::output ? output_on_screen_ : error_on_screen_;
}

void Terminal::write(Stream stream, std::string_view utf8) {
    write_all(stream == Stream::output ? STDOUT_FILENO : STDERR_FILENO, utf8);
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
    if (from_terminal && !signals) set_signals(false);
    std::size_t got = 0;
    for (;;) {
        pollfd wait[2] = {{fd, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
        const int ready = poll(wait, wake_pipe[0] >= 0 ? 2 : 1, -1);
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) continue;
        if (wait[1].revents & POLLIN) handle_wakeups();
        if (wait[0].revents == 0) continue;
        const ssize_t n = ::read(fd, buffer, size);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        got = n > 0 ? static_cast<std::size_t>(n) : 0;
        break;
    }
    if (from_terminal && !signals) set_signals(true);
    return got;
}

void Terminal::discard_typeahead() {
    if (tty_ >= 0) tcflush(tty_, TCIFLUSH);
}

void Terminal::present(const Screen& screen) {
    shown_ = &screen;
    if (tty_ >= 0) write_all(tty_, renderer_.frame(screen));
}

// Ctrl-C and Ctrl-\ end the program while a line is typed, and are ordinary keys otherwise.
// Ctrl-Z stops it either way, as job control expects.
void Terminal::set_signals(bool on) {
    program_modes.c_cc[VINTR] = on ? user_.c_cc[VINTR] : _POSIX_VDISABLE;
    program_modes.c_cc[VQUIT] = on ? user_.c_cc[VQUIT] : _POSIX_VDISABLE;
    tcsetattr(tty_, TCSANOW, &program_modes);
}

void Terminal::handle_wakeups() {
    char why[32];
    bool resized = false, resumed = false;
    for (ssize_t n; (n = ::read(wake_pipe[0], why, sizeof why)) > 0;) {
        for (ssize_t i = 0; i < n; ++i) (why[i] == 'w' ? resized : resumed) = true;
    }
    if (resumed) tcsetattr(tty_, TCSANOW, &program_modes);
    winsize size{};
    if ((resized || resumed) && ioctl(tty_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 &&
        size.ws_row > 0)
        renderer_.resize(size.ws_col, size.ws_row);
    if (resized || resumed) repaint();
}

void Terminal::repaint() {
    renderer_.invalidate();
    if (shown_) write_all(tty_, renderer_.frame(*shown_));
}
