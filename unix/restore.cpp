#include "unix/restore.hpp"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <poll.h>
#include <unistd.h>

namespace {

volatile sig_atomic_t guarded = 0;
int guarded_fd = -1;
termios user_modes;
const char* reset_bytes = nullptr;
std::size_t reset_size = 0;

// Room for a handler after the main stack has run out.
alignas(16) char signal_stack[64 * 1024];

// Waits a moment for a terminal that reads slowly, never longer: where it has stopped reading,
// the bytes are lost rather than the user kept waiting. The terminal is non-blocking.
void write_briefly(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, bytes, size);
        if (n > 0) {
            bytes += n;
            size -= static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        pollfd writable{fd, POLLOUT, 0};
        if (n < 0 && errno == EAGAIN && poll(&writable, 1, 200) > 0) continue;
        return;
    }
}

// Safe inside a signal handler. SIGTTOU is held back, as a program in the background may not
// change the terminal, and a stop inside a handler would leave it raw until someone resumes us.
void give_back() {
    if (!guarded) return;
    const int saved_errno = errno;
    sigset_t ttou, old;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, &old);
    write_briefly(guarded_fd, reset_bytes, reset_size);
    tcsetattr(guarded_fd, TCSANOW, &user_modes);
    tcflush(guarded_fd, TCIFLUSH);
    sigprocmask(SIG_SETMASK, &old, nullptr);
    errno = saved_errno;
}

void set_handler(int sig, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    // One handler at a time; no SA_RESTART, so that a read cut by a stop comes back with EINTR.
    sigfillset(&action.sa_mask);
    action.sa_flags = SA_ONSTACK;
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

// Dies of the signal as if nobody had caught it, so that the parent sees the real cause.
void on_ending_signal(int sig) {
    give_back();
    guarded = 0;
    raise_default(sig);
}

// Stopped with the user's terminal; whoever guards it applies its own modes again on SIGCONT.
// Where the kernel drops the stop, as it does for an orphaned process group (a program that
// leads a session of its own, as under script(1)), nobody sends SIGCONT: it is raised here, held
// back by this handler's mask until it returns, and one with any that resumed us.
void on_stop(int sig) {
    give_back();
    raise_default(sig);
    set_handler(sig, on_stop);
    raise(SIGCONT);
}

void on_terminate() {
    give_back();
    guarded = 0;
    std::abort();
}

void at_exit() {
    give_back();
    guarded = 0;
}

bool ignored_at_start(int sig) {
    struct sigaction old {};
    return sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN;
}

// Every signal whose default action ends the process, bar SIGKILL.
template <typename F>
void for_each_ending_signal(F f) {
    for (const int sig : {SIGHUP, SIGINT, SIGQUIT, SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE,
                          SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ,
                          SIGVTALRM, SIGPROF, SIGIO, SIGSYS})
        f(sig);
#ifdef SIGSTKFLT
    f(SIGSTKFLT);
#endif
#ifdef SIGPWR
    f(SIGPWR);
#endif
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) f(sig);
}

}  // namespace

namespace restore {

void install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    stack_t stack{};
    stack.ss_sp = signal_stack;
    stack.ss_size = sizeof signal_stack;
    sigaltstack(&stack, nullptr);
    for_each_ending_signal([](int sig) {
        if (!ignored_at_start(sig)) set_handler(sig, on_ending_signal);
    });
    if (!ignored_at_start(SIGTSTP)) set_handler(SIGTSTP, on_stop);
    std::set_terminate(on_terminate);
    std::atexit(at_exit);
}

void guard(int fd, const termios& user, std::string_view reset) {
    guarded = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    guarded_fd = fd;
    user_modes = user;
    reset_bytes = reset.data();
    reset_size = reset.size();
    std::atomic_signal_fence(std::memory_order_seq_cst);
    guarded = 1;
}

void now() {
    reset_size = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    give_back();
    guarded = 0;
}

}  // namespace restore
