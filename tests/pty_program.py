"""The real program in a pty of its own, for the tests that play its user: the terminal modes
as a user may have them and as the program must leave them, the waits of a run, and the checks
of what a user sees afterwards.

Set PROGRAM to the program under test before making a Program."""

import fcntl
import os
import re
import resource
import select
import signal
import struct
import termios
import time

import screen_markers
from screen_markers import BOX, FAREWELL, LOCKED, PROMPT, UNLOCKED
from vt import describe_look, text_of, view

PROGRAM = ""  # the program under test
WORD = screen_markers.WORD.encode()
WAIT = 10.0  # the longest wait for one screen or for the end; a failure, not a measurement


class Failure(Exception):
    pass


def expect(condition, message):
    if not condition:
        raise Failure(message)


# ---------------------------------------------------------------------------------------------
# Terminal modes

def cooked(modes):
    """A fresh pty as the kernel sets it up, which is what a shell's terminal looks like."""


def raw_user(modes):
    """A user who had echo and line editing off before the start."""
    modes[3] &= ~(termios.ECHO | termios.ICANON)
    modes[6][termios.VMIN] = 1
    modes[6][termios.VTIME] = 0


def tostop(modes):
    """A user who had background output stop the job (stty tostop)."""
    modes[3] |= termios.TOSTOP


FIELDS = ("iflag", "oflag", "cflag", "lflag", "ispeed", "ospeed")
CC_NAMES = {getattr(termios, n): n for n in
            ("VINTR", "VQUIT", "VERASE", "VKILL", "VEOF", "VSUSP", "VMIN", "VTIME", "VSTART",
             "VSTOP", "VLNEXT", "VWERASE", "VREPRINT", "VDISCARD")}


def mode_difference(actual, wanted):
    """The fields in which two tcgetattr results differ, for a failure message."""
    parts = [f"{FIELDS[i]} {actual[i]:#o} instead of {wanted[i]:#o}"
             for i in range(6) if actual[i] != wanted[i]]
    parts += [f"{CC_NAMES.get(i, f'cc[{i}]')} {a!r} instead of {w!r}"
              for i, (a, w) in enumerate(zip(actual[6], wanted[6])) if a != w]
    return "; ".join(parts)


def expect_modes(actual, wanted, when):
    expect(actual == wanted, f"terminal modes {when}: {mode_difference(actual, wanted)}")


def expect_program_modes(modes, when):
    lflag = modes[3]
    expect(not lflag & termios.ECHO and not lflag & termios.ICANON and lflag & termios.ISIG,
           f"terminal modes {when}: lflag {lflag:#o}, wanted echo and icanon off, isig on")


def echo_off(p):
    return not p.modes()[3] & termios.ECHO


def set_size(fd, columns, rows):
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))


def describe(status):
    if status is None:
        return "still running"
    if os.WIFEXITED(status):
        return f"exit status {os.WEXITSTATUS(status)}"
    if os.WIFSIGNALED(status):
        return f"killed by {signal.Signals(os.WTERMSIG(status)).name}"
    return f"wait status {status:#x}"


def died_of(status, sig):
    return status is not None and os.WIFSIGNALED(status) and os.WTERMSIG(status) == sig


def exited_0(status):
    return status is not None and os.WIFEXITED(status) and os.WEXITSTATUS(status) == 0


def expect_screen(screen, wanted, what):
    """`screen` is a (looks, faults) pair, as `Vt.seen` gives it."""
    looks, faults = screen
    expect(not faults, f"{what}: garbage on the terminal: {'; '.join(faults)}")
    for number, (got, want) in enumerate(zip(looks, wanted), 1):
        expect(text_of(got) == text_of(want),
               f"{what}: row {number} shows {text_of(got)!r}, wanted {text_of(want)!r}")
    wrong = [(r, c, g, w) for r, (got, want) in enumerate(zip(looks, wanted), 1)
             for c, (g, w) in enumerate(zip(got, want), 1) if g != w]
    if wrong:  # the first wrong cell, and the first wrong character if that was a blank
        shown_wrong = [wrong[0]] + [x for x in wrong if len(x[2]) > 2][:len(wrong[0][2]) == 2]
        raise Failure(f"{what}: {len(wrong)} cells in the wrong colours: " + "; ".join(
            f"row {r} column {c} {describe_look(g)} instead of {describe_look(w)}"
            for r, c, g, w in shown_wrong))


def expect_repaint(terminal, segment, model, what):
    """The output since a resume or a resize, fed to the terminal that showed the model: a
    clear, then the whole screen again as it was."""
    text = segment.decode("utf-8", "replace")
    expect(re.match(r"(\x1b\[[0-9;]*m)*\x1b\[H\x1b\[2J", text),
           f"{what}: the output does not start with a clear: {text[:40]!r}")
    terminal.feed(segment)
    expect_screen(terminal.seen(), view(model, terminal.columns, terminal.rows), what)


# ---------------------------------------------------------------------------------------------
# The program in a pty

def until(seconds=WAIT):
    """Yields until the deadline; the caller fails when it runs out."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        yield


def process_state(pid):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0]
    except OSError:
        return "?"


class Program:
    """The program with a new pty as its controlling terminal. By default it leads a session of
    its own. As a job (`job=True`) the caller plays the shell: it leads the session and the
    program runs in a process group of its own in the foreground, so that Ctrl-Z can stop it
    (the kernel ignores terminal stops in a group that no shell watches). Without
    `controlling`, the pty is its standard streams but not its controlling terminal: it has
    none. `closed` names standard descriptors it starts without, `limits` resource limits,
    `args` the arguments it gets."""

    def __init__(self, columns=80, rows=25, modes=cooked, term="xterm-256color", stdin=None,
                 stdout=None, job=False, extra_env=None, program=None, controlling=True,
                 closed=(), limits=(), args=()):
        self.master, self.slave = os.openpty()
        self.job = job
        set_size(self.master, columns, rows)
        user = termios.tcgetattr(self.slave)
        modes(user)
        termios.tcsetattr(self.slave, termios.TCSANOW, user)
        self.user = termios.tcgetattr(self.slave)
        if job:
            fcntl.ioctl(self.slave, termios.TIOCSCTTY, 0)
        self.out = bytearray()
        self.mark = 0
        self.status = None
        self.stopped = None
        env = {"PATH": "/usr/bin:/bin", "TERM": term, "LANG": "C.UTF-8", "HOME": "/tmp",
               **(extra_env or {})}
        env = {name: value for name, value in env.items() if value is not None}
        self.program = program or PROGRAM
        self.controlling, self.closed, self.limits = controlling, closed, limits
        self.args = list(args)
        self.pid = os.fork()
        if self.pid == 0:
            self.exec_child(stdin, stdout, env)
        if job:
            try:
                os.setpgid(self.pid, self.pid)
            except OSError:
                pass  # the child got there first

    def exec_child(self, stdin, stdout, env):
        try:
            if self.job:
                os.setpgid(0, 0)
                os.tcsetpgrp(self.slave, os.getpid())
            else:
                os.setsid()
                if self.controlling:
                    fcntl.ioctl(self.slave, termios.TIOCSCTTY, 0)
            os.dup2(self.slave if stdin is None else stdin, 0)
            os.dup2(self.slave if stdout is None else stdout, 1)
            os.dup2(self.slave, 2)
            for fd in self.closed:
                os.close(fd)
            for limit, value in self.limits:
                resource.setrlimit(limit, (value, value))
            for sig in (signal.SIGPIPE, signal.SIGXFSZ, signal.SIGTTOU, signal.SIGTTIN,
                        signal.SIGHUP, signal.SIGALRM, signal.SIGCHLD):
                signal.signal(sig, signal.SIG_DFL)
            signal.pthread_sigmask(signal.SIG_SETMASK, [])
            resource.setrlimit(resource.RLIMIT_CORE, (0, 0))  # SIGQUIT leaves no core file
            os.chdir("/")
            os.execve(self.program, [self.program] + self.args, env)
        finally:
            os._exit(127)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        if self.status is None:
            os.kill(self.pid, signal.SIGKILL)
            os.kill(self.pid, signal.SIGCONT)
            os.waitpid(self.pid, 0)
        for fd in (self.master, self.slave):
            if fd >= 0:
                os.close(fd)
        return False

    def poll(self):
        if self.status is not None:
            return
        pid, status = os.waitpid(self.pid, os.WNOHANG | os.WUNTRACED | os.WCONTINUED)
        if pid == 0:
            return
        if os.WIFSTOPPED(status):
            self.stopped = os.WSTOPSIG(status)
        elif os.WIFCONTINUED(status):
            self.stopped = None
        else:
            self.status = status
            if self.job:  # as a shell does, take the terminal back
                os.tcsetpgrp(self.slave, os.getpgrp())

    def pump(self, timeout):
        """Reads what the program wrote within `timeout` seconds; False when nothing came."""
        if self.master < 0:
            select.select([], [], [], timeout)
            return False
        ready, _, _ = select.select([self.master], [], [], timeout)
        if not ready:
            return False
        try:
            data = os.read(self.master, 65536)
        except OSError:
            return False
        self.out += data
        return bool(data)

    def since_mark(self):
        return bytes(self.out[self.mark:])

    def set_mark(self):
        self.mark = len(self.out)

    def type(self, keys):
        self.set_mark()
        os.write(self.master, keys)

    def settle(self):
        """Waits until the program sleeps with nothing more to write: it waits for a key."""
        quiet = 0
        for _ in until():
            wrote = self.pump(0.02)
            self.poll()
            if self.status is not None:
                return
            quiet = 0 if wrote or process_state(self.pid) != "S" else quiet + 1
            if quiet >= 3:
                return
        raise Failure("the program never settled to wait for a key")

    def wait_for(self, *texts, until_end=False):
        """Waits for the texts in the output since the mark, then for the program to settle.
        With `until_end`, the end of the program also does (returns False then)."""
        wanted = [t if isinstance(t, bytes) else t.encode() for t in texts]
        for _ in until():
            self.pump(0.02)
            if all(w in self.out[self.mark:] for w in wanted):
                self.settle()
                return True
            self.poll()
            if self.status is not None:
                self.pump(0)
                if all(w in self.out[self.mark:] for w in wanted):
                    return True
                expect(until_end, f"{describe(self.status)} before it showed {texts}; "
                       f"last output {bytes(self.out[-120:])!r}")
                return False
        raise Failure(f"no {texts} within {WAIT} s; last output {bytes(self.out[-200:])!r}")

    def wait_echo(self, text):
        """Waits for the terminal's echo of keys typed while the program cannot read them."""
        for _ in until():
            self.pump(0.02)
            if text in self.out[self.mark:]:
                return
        raise Failure(f"no echo of {text!r}")

    def wait_stop(self, sig=None):
        """Waits for a stop (by `sig`, when given) or the end; returns the stop signal."""
        for _ in until():
            self.pump(0.01)
            self.poll()
            if self.stopped and self.stopped == (sig or self.stopped) or self.status is not None:
                return self.stopped
        raise Failure(f"the program did not stop{f' by {sig.name}' if sig else ''}")

    def paste(self, data, until_end=False):
        """Types a burst larger than the terminal holds, reading the output meanwhile.
        With `until_end`, the end of the program stops it."""
        self.set_mark()
        os.set_blocking(self.master, False)
        try:
            for _ in until():
                if not data:
                    return
                _, writable, _ = select.select([], [self.master], [], 0.01)
                if writable:
                    try:
                        data = data[os.write(self.master, data[:1024]):]
                    except BlockingIOError:
                        pass
                while self.pump(0):
                    pass
                self.poll()
                if self.status is not None:
                    expect(until_end, f"{describe(self.status)} during the paste")
                    return
            raise Failure(f"the program took no more of the paste; {len(data)} bytes left")
        finally:
            os.set_blocking(self.master, True)

    def wait_end(self):
        for _ in until():
            self.pump(0.01)
            self.poll()
            if self.status is not None:
                while self.pump(0.01):
                    pass
                return self.status
        raise Failure(f"the program did not end; last output {bytes(self.out[-120:])!r}")

    def modes(self):
        return termios.tcgetattr(self.slave)

    def close_terminal(self):
        os.close(self.master)
        self.master = -1

    def leftover(self):
        """Whatever the next reader of the terminal would get: its unread input."""
        modes = termios.tcgetattr(self.slave)
        modes[3] &= ~termios.ICANON
        modes[6][termios.VMIN] = 0
        modes[6][termios.VTIME] = 0
        termios.tcsetattr(self.slave, termios.TCSANOW, modes)
        left = b""
        while chunk := os.read(self.slave, 4096):
            left += chunk
        return left


# The waits of a run, each reached from the start with the keys of the one before it.
def at_prompt(p):
    p.wait_for(PROMPT)


def at_loop(p):
    at_prompt(p)
    p.type(b"\r")
    p.wait_for(LOCKED, BOX)


def at_final(p):
    at_loop(p)
    p.type(b"*\r")
    p.wait_for(FAREWELL)


# The word a case types in two halves, and the box it leads to: without the build's word, a wrong
# one that must then still give the locked box whole.
HALVED_WORD, HALVED_BOX = (WORD, UNLOCKED) if WORD else (b"kissa", LOCKED)


def in_word(p):
    at_prompt(p)
    p.type(HALVED_WORD[:3])  # not shown: the program has it, or the terminal still does
    p.settle()


def in_line(p):
    at_loop(p)
    p.type(b"ab")
    p.wait_for("ab")


# name: (how to get there, the text that ends its screen, the keys and screens to the end)
WAITS = {
    "unlock prompt": (at_prompt, PROMPT, [(b"\r", BOX), (b"*\r", FAREWELL)]),
    "read loop": (at_loop, BOX, [(b"*\r", FAREWELL)]),
    "final key": (at_final, FAREWELL, []),
}
# Also stopped halfway through the word or a line, which must survive the stop.
STOP_WAITS = WAITS | {
    "middle of the word": (in_word, PROMPT, [(HALVED_WORD[3:] + b"\r", HALVED_BOX),
                                             (b"*\r", FAREWELL)]),
    "middle of a line": (in_line, BOX, [(b"\x15*\r", FAREWELL)]),
}


def finish(p, wait):
    """Ends a run normally from one of its waits."""
    for keys, text in STOP_WAITS[wait][2]:
        p.type(keys)
        p.wait_for(text)
    p.type(b"x")
    expect_clean_end(p, p.wait_end())


def expect_clean_end(p, status, nothing_left=False):
    """The run ended with status 0 and gave the terminal back as the user had it, and, where
    asked, left nothing unread for the next program."""
    expect(exited_0(status), f"{describe(status)}, wanted exit status 0")
    expect_modes(p.modes(), p.user, "after the end")
    if nothing_left:
        left = p.leftover()
        expect(left == b"", f"left for the next program: {left!r}")
