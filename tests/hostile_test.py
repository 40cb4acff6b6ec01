#!/usr/bin/env python3
"""The program on hostile terminals: signals at every wait, stops and resumes, resizes, pastes,
odd keys, redirected streams and small terminals. Each case runs the real program in a pty of
its own (the program's controlling terminal) and checks what a user would see afterwards: the
terminal modes as they were before the start, how the program ended, what it drew, and what it
left unread for the next program.

    hostile_test.py HILPERIKKOLA HILPERIKKOLA-SALASANA

The unlock word of the build comes from the environment variable HILPERIKKOLA_TEST_WORD; without
it the cases that need the unlocked level are skipped. Needs no terminal and no standard input,
but localedef and the locale sources (Debian: locales) for the 8-bit charsets; prints one line per
case and exits 1 on any failure.
"""

import os
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import termios
import time
import traceback

import pty_program
from page_files import page_file
from pty_program import (
    Failure, HALVED_BOX, HALVED_WORD, Program, STOP_WAITS, WAIT, WORD, WAITS, at_final, at_loop,
    at_prompt, cooked, describe, died_of, echo_off, exited_0, expect, expect_clean_end,
    expect_modes, expect_program_modes, expect_repaint, expect_screen, finish, raw_user, set_size,
    tostop)
from screen_markers import (
    BOX, CLEAR, FAREWELL, KEHOTE, LOCKED, PROMPT, REFUSAL, RESET, UNLOCKED)
from vt import (
    MODEL_COLUMNS, MODEL_ROWS, Vt, shown, view)

CASE_LIMIT = 60  # seconds before a case that hangs is abandoned
PARALLEL = 4


# ---------------------------------------------------------------------------------------------
# The cases

CASES = []  # (name, function)
SKIPPED = []  # names of the cases that need the unlock word the build did not give


def case(name, needs_word=False):
    def register(function):
        if needs_word and not WORD:
            SKIPPED.append(name)
        else:
            CASES.append((name, function))
        return function
    return register


def by_signal(sig):
    return lambda p: os.kill(p.pid, sig)


def typed(keys):
    return lambda p: p.type(keys)


# (wait, how, what it does, the signal the program must die of, user modes, modes checkable)
ENDINGS = []
for wait in WAITS:
    for modes in (cooked, raw_user):
        for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT):
            ENDINGS.append((wait, sig.name, by_signal(sig), sig, modes, True))
    ENDINGS.append((wait, "terminal closed", Program.close_terminal, signal.SIGHUP, cooked,
                    False))
for modes in (cooked, raw_user):
    ENDINGS.append(("read loop", "Ctrl-C typed", typed(b"\x03"), signal.SIGINT, modes, True))
    ENDINGS.append(("read loop", "Ctrl-\\ typed", typed(b"\x1c"), signal.SIGQUIT, modes, True))
# Every other signal whose default ends a process and that can be caught, the crash signals too.
for sig in (signal.SIGINT, signal.SIGPIPE, signal.SIGABRT, signal.SIGALRM, signal.SIGUSR1,
            signal.SIGUSR2, signal.SIGXCPU, signal.SIGXFSZ, signal.SIGVTALRM, signal.SIGPROF,
            signal.SIGIO, signal.SIGPWR, signal.SIGSTKFLT, signal.SIGSYS, signal.SIGSEGV,
            signal.SIGBUS, signal.SIGFPE, signal.SIGILL, signal.SIGTRAP, signal.SIGRTMIN,
            signal.SIGRTMAX):
    ENDINGS.append(("read loop", sig.name, by_signal(sig), sig, cooked, True))


def expect_given_back(p, rows=MODEL_ROWS):
    """The terminal as the user had it: its modes, and on the screen the colours, the cursor
    and the scroll region."""
    expect_modes(p.modes(), p.user, "after the end")
    expect(p.out.endswith(RESET), f"the output ends {bytes(p.out[-30:])!r}, without the reset")
    screen = shown(p.out, MODEL_COLUMNS, rows)
    expect((screen.top, screen.bottom) == (0, rows - 1),
           f"scroll region left at rows {screen.top + 1} to {screen.bottom + 1}")


def ending_case(wait, act, sig, modes, checkable):
    def run():
        with Program(modes=modes) as p:
            WAITS[wait][0](p)
            act(p)
            status = p.wait_end()
            expect(died_of(status, sig), f"{describe(status)}, wanted death by {sig.name}")
            if checkable:
                expect_given_back(p)
    return run


for wait, how, act, sig, modes, checkable in ENDINGS:
    case(f"{how} at the {wait}, {modes.__name__} modes")(
        ending_case(wait, act, sig, modes, checkable))


@case("a file size limit with standard output a file")
def file_too_big():
    with tempfile.TemporaryFile() as out:
        with Program(stdout=out.fileno(), limits=[(resource.RLIMIT_FSIZE, 100)]) as p:
            at_prompt(p)
            p.type(b"\r")  # the banner's line ends fit in the file, the box no longer does
            status = p.wait_end()
            expect(died_of(status, signal.SIGXFSZ), f"{describe(status)}, wanted death by SIGXFSZ")
            expect_given_back(p)


# Stopped, then ended as a shell's `kill %1` does (the signal, then SIGCONT), with keys typed
# meanwhile at the shell's prompt that the program must not leave for the shell. After `bg` it
# stops again as soon as it wants the terminal. (signal, `bg` first, user modes)
STOPPED_ENDINGS = [(sig, bg, cooked) for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT)
                   for bg in (False, True)] + [(signal.SIGTERM, False, tostop)]


def stopped_ending_case(sig, bg, modes):
    def run():
        with Program(modes=modes, job=True) as p:
            at_loop(p)
            p.type(b"\x1a")
            expect(p.wait_stop() == signal.SIGTSTP, f"not stopped by Ctrl-Z: {describe(p.status)}")
            os.tcsetpgrp(p.slave, os.getpgrp())  # the shell takes the terminal back
            termios.tcsetattr(p.slave, termios.TCSANOW, p.user)
            if bg:
                os.killpg(p.pid, signal.SIGCONT)
                expect(p.wait_stop(signal.SIGTTOU) == signal.SIGTTOU,
                       f"in the background, not stopped by SIGTTOU: {describe(p.status)}")
            p.type(b"echo PWNED\n")
            p.wait_echo(b"PWNED")  # the terminal's, before the program's last words
            os.killpg(p.pid, sig)
            os.killpg(p.pid, signal.SIGCONT)
            status = p.wait_end()
            expect(died_of(status, sig), f"{describe(status)}, wanted death by {sig.name}")
            expect_given_back(p)
            left = p.leftover()
            expect(left == b"", f"left for the shell: {left!r}")
    return run


for sig, bg, modes in STOPPED_ENDINGS:
    case(f"{sig.name} and SIGCONT after Ctrl-Z{', bg' if bg else ''}, {modes.__name__} modes")(
        stopped_ending_case(sig, bg, modes))


# The terminal stops reading (its output suspended, as a stalled connection does) while the
# program writes a page, and keys wait unread: the signal still ends it at once, with the modes
# back and the keys gone. The reset bytes may be lost, as nobody reads them.
def stalled_case(sig):
    def run():
        with Program() as p:
            at_loop(p)
            termios.tcflow(p.slave, termios.TCOOFF)
            p.type(b"a\r")
            p.settle()
            p.type(b"echo PWNED\n")
            p.settle()
            os.kill(p.pid, sig)
            status = p.wait_end()
            expect(died_of(status, sig), f"{describe(status)}, wanted death by {sig.name}")
            expect_modes(p.modes(), p.user, "after the end")
            left = p.leftover()
            expect(left == b"", f"left for the shell: {left!r}")
            termios.tcflow(p.slave, termios.TCOON)
    return run


for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
    case(f"{sig.name} while the terminal does not read")(stalled_case(sig))


# A signal while the terminal is slow to read, and a frame is cut where its buffer filled: on a
# terminal taller than the screen every Enter at the bottom row scrolls the screen's rows only,
# inside a scroll region of its own. Each frame ends that region again, but a cut one leaves it
# for the reset bytes to end. Typed first, a few keys and their erasure move the cut along the
# frames, so that some cut falls inside a region whatever the size of the terminal's buffer.
def cut_frame_case(shift):
    def run():
        with Program(rows=40) as p:
            at_loop(p)
            for _ in range(shift):
                for key in (b"x", b"\x7f"):
                    p.type(key)
                    p.settle()
            for _ in range(1000):  # one by one, with the output left unread until it stalls
                os.write(p.master, b"\r")
                time.sleep(0.0005)
            os.kill(p.pid, signal.SIGTERM)
            status = p.wait_end()
            expect(died_of(status, signal.SIGTERM), f"{describe(status)}, wanted death by SIGTERM")
            expect_given_back(p, rows=40)
    return run


for shift in range(6):
    case(f"SIGTERM while frames stall on a slow terminal, moved by {shift}")(cut_frame_case(shift))


# Ctrl-C and Ctrl-\ are ordinary keys while no line is typed.
@case("Ctrl-C and Ctrl-\\ in the unlock word")
def keys_in_word():
    with Program() as p:
        at_prompt(p)
        p.type(b"\x03\x1c\r")
        p.wait_for(LOCKED, BOX)
        finish(p, "read loop")


# (wait, how it stops, the stop signal, user modes)
STOPS = [(wait, "Ctrl-Z", signal.SIGTSTP, cooked) for wait in STOP_WAITS]
STOPS.append(("read loop", "Ctrl-Z", signal.SIGTSTP, raw_user))
STOPS += [(wait, "SIGSTOP", signal.SIGSTOP, cooked) for wait in WAITS]


def stop_case(wait, sig, modes):
    def run():
        with Program(modes=modes, job=True) as p:
            reach, marker, _ = STOP_WAITS[wait]
            reach(p)
            waiting = p.modes()
            expect_program_modes(waiting, "while waiting")
            terminal = shown(p.out)
            model = terminal.model()
            if sig == signal.SIGTSTP:
                p.type(b"\x1a")
            else:
                os.kill(p.pid, sig)
            expect(p.wait_stop() == sig, f"not stopped by {sig.name}: {describe(p.status)}")
            terminal.feed(p.since_mark())  # what it wrote as it stopped
            if sig == signal.SIGTSTP:
                expect_modes(p.modes(), p.user, "while stopped")
            # The shell takes the terminal back with its own modes, then `fg`.
            os.tcsetpgrp(p.slave, os.getpgrp())
            termios.tcsetattr(p.slave, termios.TCSANOW, p.user)
            os.tcsetpgrp(p.slave, p.pid)
            p.set_mark()
            os.killpg(p.pid, signal.SIGCONT)
            p.wait_for(CLEAR, marker)
            expect_modes(p.modes(), waiting, "after the resume")
            expect_repaint(terminal, p.since_mark(), model, "the resume")
            finish(p, wait)
    return run


for wait, how, sig, modes in STOPS:
    case(f"{how} at the {wait}, {modes.__name__} modes, then fg")(
        stop_case(wait, sig, modes))


# Leading a session of its own, as under script(1), the program is an orphaned process group:
# Ctrl-Z gives the user's modes back, then the kernel drops the stop. The program carries on in
# its own modes, the word unseen.
@case("Ctrl-Z at the unlock prompt, the stop dropped: the program's modes kept")
def dropped_stop():
    with Program() as p:
        at_prompt(p)
        p.type(b"\x1a")
        p.settle()
        expect(p.stopped is None, f"stopped by {p.stopped}")
        expect_program_modes(p.modes(), "after the dropped stop")
        p.type(HALVED_WORD + b"\r")
        p.wait_for(HALVED_BOX, BOX)
        expect(HALVED_WORD not in p.since_mark(), "the word was echoed")
        finish(p, "read loop")


# Pasted at the unlock prompt: (name, the burst, the box that must follow)
PASTES = [
    ("200 keys and a command", b"x" * 200 + b"echo PWNED\n", LOCKED),
    ("2000 keys and a command", b"y" * 2000 + b"echo PWNED\n", LOCKED),
    ("the word, Enter and a command", WORD + b"\recho PWNED\n", UNLOCKED),
]


def paste_case(burst, box):
    def run():
        with Program() as p:
            at_prompt(p)
            p.type(burst)
            pasted = p.mark
            p.wait_for(box, BOX)
            p.type(b"*\r")
            p.wait_for(FAREWELL)
            after = p.out[pasted:].decode("utf-8", "replace")
            expect(KEHOTE not in after and REFUSAL not in after,
                   "the paste went on into the read loop: a page or a refusal was shown")
            p.type(b"x")
            expect_clean_end(p, p.wait_end(), nothing_left=True)
    return run


for name, burst, box in PASTES:
    case(f"paste at the unlock prompt: {name}", needs_word=box == UNLOCKED)(paste_case(burst, box))


# One key press ends the run, even of several bytes, and nothing of it is left.
FINAL_KEYS = [("arrow up", b"\x1b[A"), ("Ctrl-arrow up", b"\x1b[1;5A"), ("F5", b"\x1b[15~"),
              ("F1", b"\x1bOP"), ("ä", "ä".encode()), ("Ctrl-C", b"\x03"), ("Ctrl-\\", b"\x1c"),
              ("a Latin-1 ä on a UTF-8 terminal", "ä".encode("latin-1"))]


def final_key_case(key):
    def run():
        with Program() as p:
            at_final(p)
            p.type(key)
            expect_clean_end(p, p.wait_end(), nothing_left=True)
    return run


for name, key in FINAL_KEYS:
    case(f"{name} as the final key")(final_key_case(key))


@case("standard input a pipe: the word and the final key from the terminal", needs_word=True)
def input_from_pipe():
    read_end, write_end = os.pipe()
    os.write(write_end, b"a*")
    os.close(write_end)
    try:
        with Program(stdin=read_end) as p:
            os.close(read_end)
            read_end = -1
            at_prompt(p)
            expect_program_modes(p.modes(), "while the word is read")
            p.type(WORD + b"\r")
            p.wait_for(UNLOCKED)
            typed_echo = p.since_mark().split(UNLOCKED.encode())[0]
            expect(WORD not in typed_echo, f"the word was echoed: {typed_echo!r}")
            p.wait_for(FAREWELL)
            expect(p.status is None, f"{describe(p.status)} before the final key")
            p.type(b"x")
            expect_clean_end(p, p.wait_end())
    finally:
        if read_end >= 0:
            os.close(read_end)


def blind_run(p):
    """Goes through a run whose standard output is lost: only the clears and the direct
    writes reach the screen. Returns the status at the end."""
    for keys in (b"\r", b"*\r"):
        p.type(keys)
        if not p.wait_for(CLEAR, until_end=True):
            return p.status
    p.type(b"x")
    return p.wait_end()


@case("standard output /dev/full")
def output_full():
    full = os.open("/dev/full", os.O_WRONLY)
    with Program(stdout=full) as p:
        os.close(full)
        at_prompt(p)
        expect_clean_end(p, blind_run(p))


@case("standard output a pipe that closes early")
def output_closed():
    read_end, write_end = os.pipe()
    with Program(stdout=write_end) as p:
        os.close(write_end)
        at_prompt(p)
        os.read(read_end, 5)
        os.close(read_end)
        status = blind_run(p)
        expect(exited_0(status) or died_of(status, signal.SIGPIPE),
               f"{describe(status)}, wanted exit status 0 or death by SIGPIPE")
        expect_modes(p.modes(), p.user, "after the end")


def at_page(p):
    at_loop(p)
    p.type(b"l\r")
    p.wait_for(KEHOTE)


def at_refusal(p):
    at_loop(p)
    p.type(b"1\r")
    p.wait_for(REFUSAL, KEHOTE)


# (where, how to get there, new columns, new rows)
RESIZES = [
    ("unlock prompt", at_prompt, 80, 24),
    ("unlock prompt", at_prompt, 40, 12),
    ("page view", at_page, 80, 24),
    ("page view", at_page, 40, 12),
    ("page view", at_page, 120, 40),
    ("refusal", at_refusal, 80, 24),
    ("final key", at_final, 10, 3),
    ("final key", at_final, 79, 25),
]


def resize_case(reach, columns, rows):
    def run():
        with Program() as p:
            reach(p)
            terminal = shown(p.out)
            model = terminal.model()
            p.set_mark()
            set_size(p.master, columns, rows)  # the kernel sends the program SIGWINCH
            terminal.resize(columns, rows)
            p.wait_for(CLEAR)
            expect_repaint(terminal, p.since_mark(), model, "after the resize")
            finish(p, {at_prompt: "unlock prompt", at_final: "final key"}.get(reach, "read loop"))
    return run


for where, reach, columns, rows in RESIZES:
    case(f"resize to {columns} x {rows} at the {where}")(resize_case(reach, columns, rows))


# A whole run, screen by screen: (keys, the text that ends the screen they lead to); locked
# when the build gave no unlock word.
RUN = [(None, PROMPT), (WORD + b"\r", BOX), (b"a\r", KEHOTE), (b"1\r", REFUSAL),
       (b"*\r", FAREWELL)]
# NO_COLOR with a value drops every colour code and keeps the text; an empty one counts as unset.
NO_COLOR_VALUES = [("NO_COLOR=1", "1", False), ("NO_COLOR empty", "", True)]
SGR = re.compile(rb"\x1b\[([0-9;]*)m")


def no_color_case(value, coloured):
    def run():
        with Program(extra_env={"NO_COLOR": value}) as p:
            at_final(p)
            colour_codes = [m for m in SGR.findall(bytes(p.out)) if m not in (b"", b"0")]
            expect(bool(colour_codes) == coloured,
                   f"colour codes sent: {colour_codes[:5]!r}, wanted {'some' if coloured else 'none'}")
            shown = bytes(p.out).decode("utf-8", "replace")
            expect(LOCKED in shown and FAREWELL in shown, "the texts did not show")
            p.type(b"x")
            expect_clean_end(p, p.wait_end())
    return run


for name, value, coloured in NO_COLOR_VALUES:
    case(name)(no_color_case(value, coloured))


TERMINALS = [("a 40 x 12 terminal", "xterm-256color", 40, 12),
             ("a 132 x 50 terminal", "xterm", 132, 50)]


def screens_of_run(term, columns, rows):
    """Runs the whole flow; returns the terminal's screen at each wait and the status."""
    screens = []
    with Program(columns=columns, rows=rows, term=term) as p:
        screen = Vt(columns, rows)
        for keys, text in RUN:
            if keys:
                p.type(keys)
            p.wait_for(text)
            screen.feed(p.since_mark())
            screens.append((screen.model(), screen.seen()))
        p.type(b"x")
        status = p.wait_end()
        expect_modes(p.modes(), p.user, "after the end")
    return screens, status


def terminal_case(term, columns, rows):
    def run():
        reference, _ = screens_of_run("xterm-256color", MODEL_COLUMNS, MODEL_ROWS)
        screens, status = screens_of_run(term, columns, rows)
        for (_, text), (model, _), (_, seen) in zip(RUN, reference, screens):
            expect_screen(seen, view(model, columns, rows), f"the screen with {text!r}")
        expect(exited_0(status), f"{describe(status)}, wanted exit status 0")
    return run


for name, term, columns, rows in TERMINALS:
    case(f"a whole run on {name}")(terminal_case(term, columns, rows))


# A terminal the program cannot address gets the run as a stream of text: every text in the
# order it comes, the bell as a byte, no escape sequence; the word unseen, and typed lines edited
# and echoed by the terminal itself. (name, TERM, columns, rows)
DUMB_TERMINALS = [("TERM=dumb", "dumb", 80, 25), ("TERM=dumb, 40 x 12", "dumb", 40, 12),
                  ("TERM empty", "", 80, 25), ("TERM unset", None, 80, 25)]


def dumb_case(term, columns, rows):
    def run():
        with Program(term=term, columns=columns, rows=rows) as p:
            at_prompt(p)
            expect(echo_off(p), "echo on while the word is typed")
            for keys, text in RUN[1:]:
                p.type(keys)
                p.wait_for(text)
                if text == BOX:
                    expect(WORD not in p.since_mark(), "the word was echoed")
                    lflag = p.modes()[3]
                    expect(lflag & termios.ECHO and lflag & termios.ICANON,
                           f"a line is typed in lflag {lflag:#o}, not the terminal's own echo")
            p.type(b"x")
            expect_clean_end(p, p.wait_end())
            text = bytes(p.out).decode("utf-8", "replace")
            expect("\x1b" not in text, f"an escape sequence: {text[text.find(chr(27)):][:20]!r}")
            for wanted in ("JOS KÄYTÄT TÄTÄ WINDOWSISSA", PROMPT, BOX, "a\r\n", KEHOTE, "\a",
                           REFUSAL, FAREWELL):
                expect(wanted in text, f"no {wanted!r} in the stream")
    return run


for name, term, columns, rows in DUMB_TERMINALS:
    case(f"a whole run on {name}: a stream of text")(dumb_case(term, columns, rows))


# ---------------------------------------------------------------------------------------------
# Keys and charsets

# Bytes that are not whole UTF-8, typed at the unlock prompt before Enter: each byte that cannot
# start a sequence, or cannot go on with the one begun, is a key at once, so Enter ends the word.
BROKEN_KEYS = [("a Latin-1 ä", b"\xe4"), ("a byte that starts nothing", b"\xff"),
               ("the lead of an overlong form", b"\xc0"),
               ("a lead and a byte that cannot follow it", b"\xe0\x80"),
               ("half of a four-byte sequence", b"\xf0\x9f")]


def broken_key_case(keys):
    def run():
        with Program() as p:
            at_prompt(p)
            p.type(keys + b"\r")
            p.wait_for(LOCKED, BOX)
            finish(p, "read loop")
    return run


for name, keys in BROKEN_KEYS:
    case(f"{name}, then Enter, at the unlock prompt")(broken_key_case(keys))


LOCALE_DIR = ""  # the 8-bit locales the cases need, made at the start
EIGHT_BIT_LOCALES = [("fi_FI", "ISO-8859-1"), ("fi_FI", "ISO-8859-15")]

# (name, environment, the charset of everything in and out): where the locale names an 8-bit
# charset the program speaks it; anywhere else UTF-8.
LOCALES = [("LANG=fi_FI.ISO-8859-1", {"LANG": "fi_FI.ISO-8859-1"}, "latin-1"),
           ("LANG=fi_FI.ISO-8859-15", {"LANG": "fi_FI.ISO-8859-15"}, "iso8859-15"),
           ("LC_ALL=C", {"LC_ALL": "C"}, "utf-8"), ("LANG=POSIX", {"LANG": "POSIX"}, "utf-8"),
           ("no locale set", {"LANG": None}, "utf-8"),
           ("a locale that is not installed", {"LANG": "xx_XX.ISO-8859-1"}, "utf-8")]


def locale_case(env, charset):
    def run():
        with Program(extra_env={**env, "LOCPATH": LOCALE_DIR}) as p:
            at_prompt(p)
            expect("merkkiä pitkä".encode(charset) in p.out, f"the prompt is not in {charset}: "
                   f"{bytes(p.out[-60:])!r}")
            if charset != "utf-8":
                expect(b"\xc3" not in p.out, "UTF-8 in the output")
            p.type("ä".encode(charset) + b"\r")
            p.wait_for(LOCKED, BOX)
            p.type("ö".encode(charset))
            p.wait_for("ö".encode(charset))  # the echo
            p.type(b"\r")
            p.wait_for(REFUSAL, KEHOTE)
            p.type(b"*\r")
            p.wait_for(FAREWELL)
            p.type("Ö".encode(charset))
            expect_clean_end(p, p.wait_end(), nothing_left=True)
    return run


for name, env, charset in LOCALES:
    case(f"keys and text in the charset of {name}")(locale_case(env, charset))


def make_locales():
    global LOCALE_DIR
    LOCALE_DIR = tempfile.mkdtemp(prefix="hostile-locales-")
    for language, charmap in EIGHT_BIT_LOCALES:
        subprocess.run(["localedef", "-i", language, "-f", charmap,
                        os.path.join(LOCALE_DIR, f"{language}.{charmap}")],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


# ---------------------------------------------------------------------------------------------
# The unlock word

# Standard input a terminal that is not the controlling terminal, for there is none: its echo is
# off while the word is typed, and its modes come back after it, or when a signal ends the run.
def stop_and_resume(p):
    """SIGTSTP gives the user's modes back, then stops the program, or, in a session of its own
    where the kernel drops the stop, does not."""
    os.kill(p.pid, signal.SIGTSTP)
    p.settle()
    os.kill(p.pid, signal.SIGCONT)
    p.settle()


# (name, what happens at the prompt before the word is typed)
OTHER_TERMINAL_WORDS = [("", lambda p: None), (" after SIGTSTP", stop_and_resume)]


def other_terminal_word_case(before):
    def run():
        with Program(controlling=False) as p:
            p.wait_for(PROMPT)
            before(p)
            expect(echo_off(p), "echo on while the word is typed")
            p.type(HALVED_WORD + b"\r")
            p.wait_for(HALVED_BOX, BOX)
            expect(HALVED_WORD not in p.since_mark(), "the word was echoed")
            expect_modes(p.modes(), p.user, "after the word")
            p.type(b"*\r")
            p.wait_for(FAREWELL)
            p.type(b"x\r")
            expect_clean_end(p, p.wait_end())
    return run


for name, before in OTHER_TERMINAL_WORDS:
    case(f"no controlling terminal, standard input a terminal: the word unseen{name}")(
        other_terminal_word_case(before))


@case("no controlling terminal, standard input a terminal: SIGTERM in the word")
def signal_on_other_terminal():
    with Program(controlling=False) as p:
        p.wait_for(PROMPT)
        p.type(b"vit")
        p.settle()
        os.kill(p.pid, signal.SIGTERM)
        status = p.wait_end()
        expect(died_of(status, signal.SIGTERM), f"{describe(status)}, wanted death by SIGTERM")
        expect_modes(p.modes(), p.user, "after the end")


# Without any terminal the word is the first line of standard input, at most 8 keys of it: the
# rest of that line is dropped, never taken as keys. (input, an input it must act the same as)
FIRST_LINES = [(b"abcdefghijk\nb*", b"\nb*"), (b"abcdefgh\nb*", b"\nb*"),
               (b"abcdefghijk\r\nb*", b"\nb*"), (HALVED_WORD + b"xyz\nA*", b"\nA*"),
               (b"abcdefghijk", b""), (HALVED_WORD + b"\nA*", HALVED_WORD + b"\nA*\n")]


def without_terminal(data):
    run = subprocess.run([pty_program.PROGRAM], input=data, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                         start_new_session=True, timeout=WAIT,
                         env={"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8"})
    return run.returncode, run.stdout


def first_line_case(data, same_as):
    def run():
        got, wanted = without_terminal(data), without_terminal(same_as)
        expect(got == wanted, f"{data!r} gave {got!r}, unlike {same_as!r}")
        expect(got[0] == 0 and len(got[1]) > 200, f"{data!r} gave {got!r}")
    return run


for data, same_as in FIRST_LINES:
    case(f"no terminal: {data!r} acts as {same_as!r}")(first_line_case(data, same_as))


def memory_holding(pid, needle):
    """The writable mappings of the process that hold `needle`."""
    places = []
    with open(f"/proc/{pid}/maps") as maps, open(f"/proc/{pid}/mem", "rb", 0) as mem:
        for line in maps:
            fields = line.split()
            start, end = (int(x, 16) for x in fields[0].split("-"))
            # Sanitizers reserve terabytes that nothing is ever written to.
            if not fields[1].startswith("rw") or end - start > 1 << 28:
                continue
            try:
                mem.seek(start)
                data = mem.read(end - start)
            except OSError:
                continue
            if needle in data:
                places.append(fields[5] if len(fields) > 5 else f"memory at {start:#x}")
    return places


# A word typed in one burst, with Enter or past its 8 keys: once it has been checked it is in no
# buffer of the program, not even as the tail that a cleared one keeps. (name, the burst, the
# box it leads to)
WIPED_WORDS = [("a word and Enter", b"qzjxw\r", LOCKED),
               ("20 keys", b"qzjxwkvbylimnopqrstu", LOCKED),
               ("a zero byte (Ctrl-@) before the rest", b"q\x00zjxw\r", LOCKED)]


def wiped_case(burst, box):
    def run():
        with Program() as p:
            at_prompt(p)
            p.type(burst)
            p.wait_for(box, BOX)
            places = memory_holding(p.pid, b"zjxw")
            expect(not places, f"the word is still in {', '.join(places)}")
            finish(p, "read loop")
    return run


for name, burst, box in WIPED_WORDS:
    case(f"the word gone from memory: {name}")(wiped_case(burst, box))


# A typed line holds 4095 keys, as the kernel's canonical mode does. Past that a key rings the
# bell and is dropped, while Enter and the editing keys still work. (name, the keys after the
# bell, the screen they lead to)
FULL_LINES = [("Enter", b"\r", KEHOTE), ("erase, a star and Enter", b"\x7f*\r", FAREWELL),
              ("kill, a star and Enter", b"\x15*\r", FAREWELL)]


def full_line_case(keys, screen):
    def run():
        with Program() as p:
            at_loop(p)
            p.paste(b"a" * 4095)
            p.settle()
            p.type(b"*")
            p.wait_for(b"\a")
            p.type(keys)
            p.wait_for(screen)
            if screen == KEHOTE:  # the 4095 pages, and no star among the keys
                p.type(b"*\r")
                p.wait_for(FAREWELL)
            p.type(b"x")
            expect_clean_end(p, p.wait_end())
    return run


for name, keys, screen in FULL_LINES:
    case(f"a full line: the bell, then {name}")(full_line_case(keys, screen))


# Standard descriptors closed at the start are taken by /dev/null, not by the program's own
# files: each stream's text goes nowhere, and the run goes on as usual.
CLOSED = [((2,), [PROMPT]), ((1,), [LOCKED]), ((0,), [REFUSAL]), ((0, 1, 2), [PROMPT, LOCKED])]


def closed_case(fds, unseen):
    def run():
        with Program(closed=fds) as p:
            p.wait_for("WINDOWSISSA")
            status = blind_run(p)
            expect_clean_end(p, status)
            text = bytes(p.out).decode("utf-8", "replace")
            for missing in unseen:
                expect(missing not in text, f"{missing!r} reached the screen")
    return run


for fds, unseen in CLOSED:
    case(f"started with descriptors {', '.join(map(str, fds))} closed")(closed_case(fds, unseen))


# ---------------------------------------------------------------------------------------------
# The options: read before anything touches the terminal

USAGE = {"en": "Usage: hilperikkola", "fi": "Käyttö: hilperikkola"}


def options_run(args, env=None, data=b""):
    """The program without a terminal: (status, standard output, standard error)."""
    run = subprocess.run([pty_program.PROGRAM, *args], input=data, capture_output=True,
                         start_new_session=True, timeout=WAIT,
                         env={"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8", "LOCPATH": LOCALE_DIR,
                              **(env or {})})
    return run.returncode, run.stdout, run.stderr


@case("--sivu a: the page file on standard output, and nothing else")
def page_as_text():
    got = options_run(["--sivu", "a"])
    expect(got == (0, page_file("a"), b""), f"gave {got[0]}, {got[1][:60]!r}, {got[2][:60]!r}")


@case("--sivu A: the page after the word, the first line of standard input", needs_word=True)
def upper_page_as_text():
    got = options_run(["--sivu", "A"], data=WORD + b"\nb*\n")
    expect(got[:2] == (0, page_file("A")), f"gave {got[0]}, {got[1][:60]!r}")


@case("--sivu A with a wrong word: status 1, a line, no page")
def wrong_word_page():
    status, out, err = options_run(["--sivu", "A"], data=b"kissa\n")
    expect((status, out) == (1, b""), f"gave {status}, {out[:60]!r}")
    expect(err.endswith(b"wrong unlock word, page A stays locked\n"), f"said {err!r}")


@case("--sivu k in an 8-bit locale: the page in its charset")
def page_in_latin_1():
    status, out, _ = options_run(["--sivu", "k"], {"LANG": "fi_FI.ISO-8859-1"})
    expect((status, out) == (0, page_file("k").decode().encode("latin-1")),
           f"gave {status}, {out[:60]!r}")


# (the locale's variables, the language of the usage): LC_ALL, then LC_MESSAGES, then LANG.
LANGUAGES = [({"LANG": "fi_FI.UTF-8"}, "fi"), ({"LANG": "C.UTF-8"}, "en"),
             ({"LC_ALL": "C", "LANG": "fi_FI.UTF-8"}, "en"),
             ({"LC_MESSAGES": "fi_FI", "LANG": "C"}, "fi"), ({"LANG": "fil_PH.UTF-8"}, "en")]


def language_case(env, language):
    def run():
        status, out, err = options_run(["--help"], env)
        expect((status, err) == (0, b"") and out.decode().startswith(USAGE[language]),
               f"gave {status}, {out[:40]!r}, {err[:40]!r}")
    return run


for env, language in LANGUAGES:
    case(f"--help in the language of {' '.join(f'{k}={v}' for k, v in env.items())}")(
        language_case(env, language))


# On its terminal, an option prints its text and nothing else: no clear, no colours, the
# terminal's modes untouched. (arguments, status, the first line)
OPTIONS_ON_TERMINAL = [(["--bogus"], 2, "hilperikkola: unknown option '--bogus'"),
                       (["kissa"], 2, "hilperikkola: unexpected argument 'kissa'"),
                       (["--help"], 0, USAGE["en"] + " [-h | -V | --sivu X]"),
                       (["--sivu", "b"], 0, page_file("b").decode().split("\n")[0])]


def option_on_terminal_case(args, status, first):
    def run():
        with Program(args=args) as p:
            got = p.wait_end()
            expect(os.WIFEXITED(got) and os.WEXITSTATUS(got) == status,
                   f"{describe(got)}, wanted exit status {status}")
            text = bytes(p.out).decode("utf-8", "replace")
            expect("\x1b" not in text, f"escape sequences on the terminal: {text[:80]!r}")
            expect(text.split("\r\n")[0] == first, f"the first line is {text[:80]!r}")
            if status == 2:
                expect(USAGE["en"] in text, "no usage after the message")
            expect_modes(p.modes(), p.user, "after the end")
    return run


for args, status, first in OPTIONS_ON_TERMINAL:
    case(f"{' '.join(args)} on the terminal: its text only")(
        option_on_terminal_case(args, status, first))


@case("--sivu A on the terminal: the word unseen, then the page", needs_word=True)
def upper_page_on_terminal():
    with Program(args=["--sivu", "A"]) as p:
        p.wait_for("Unlock word for page A:")
        expect_program_modes(p.modes(), "while the word is read")
        p.type(WORD + b"\r")
        expect_clean_end(p, p.wait_end())
        text = bytes(p.out).decode("utf-8", "replace")
        first_line = page_file("A").decode().split("\n")[0]
        expect(first_line in text, "no page A")
        expect(WORD.decode() not in text.split(first_line)[0], "the word was echoed")
        expect("\x1b" not in text, f"escape sequences on the terminal: {text[:80]!r}")


# ---------------------------------------------------------------------------------------------
# The digest tool at its prompt

TOOL = ""  # hilperikkola-salasana, from the command line
TOOL_PROMPT, TOOL_AGAIN = "Uusi salasana", "Sama uudestaan"


@case("the digest tool: Ctrl-Z at its prompt, then fg")
def tool_stopped():
    with Program(program=TOOL, job=True) as p:
        p.wait_for(TOOL_PROMPT)
        expect(echo_off(p), "echo on at the prompt")
        p.type(b"\x1a")
        expect(p.wait_stop() == signal.SIGTSTP, f"not stopped by Ctrl-Z: {describe(p.status)}")
        expect_modes(p.modes(), p.user, "while stopped")
        os.tcsetpgrp(p.slave, os.getpgrp())
        termios.tcsetattr(p.slave, termios.TCSANOW, p.user)
        os.tcsetpgrp(p.slave, p.pid)
        os.killpg(p.pid, signal.SIGCONT)
        p.settle()
        expect(echo_off(p), "echo on after the resume")
        p.type(b"abcde\n")
        p.wait_for(TOOL_AGAIN)
        p.type(b"abcde\n")
        expect_clean_end(p, p.wait_end())
        expect(b"abcde" not in p.out, "the word was echoed")


def tool_ending_case(sig):
    def run():
        with Program(program=TOOL) as p:
            p.wait_for(TOOL_PROMPT)
            os.kill(p.pid, sig)
            status = p.wait_end()
            expect(died_of(status, sig), f"{describe(status)}, wanted death by {sig.name}")
            expect_modes(p.modes(), p.user, "after the end")
    return run


for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT, signal.SIGALRM, signal.SIGUSR1,
            signal.SIGXCPU, signal.SIGSEGV):
    case(f"the digest tool: {sig.name} at its prompt")(tool_ending_case(sig))


# The digest tool reads the word in the locale's charset: kää in Latin-1 is a word there, and
# bytes that are no UTF-8 in a UTF-8 locale. (LANG, the status)
TOOL_CHARSETS = [("fi_FI.ISO-8859-1", 0), ("C.UTF-8", 1)]


def tool_charset_case(lang, status):
    def run():
        word = "kää".encode("latin-1") + b"\n"
        done = subprocess.run([TOOL], input=word * 2, capture_output=True, timeout=WAIT,
                              start_new_session=True,
                              env={"PATH": "/usr/bin:/bin", "LANG": lang, "LOCPATH": LOCALE_DIR})
        expect(done.returncode == status, f"status {done.returncode}: {done.stderr!r}")
        expect(done.stdout.startswith(b"$argon2id$") == (status == 0), f"printed {done.stdout!r}")
    return run


for lang, status in TOOL_CHARSETS:
    case(f"the digest tool: k\\xe4\\xe4 with LANG={lang}")(tool_charset_case(lang, status))


# ---------------------------------------------------------------------------------------------

def run_case(function, report):
    """In a child of its own, which leads a new session: the shell of the case."""
    os.setsid()
    # As a shell: it may set the terminal from the background, and outlives its terminal.
    for sig in (signal.SIGTTOU, signal.SIGTTIN, signal.SIGHUP):
        signal.signal(sig, signal.SIG_IGN)

    def too_long(*_):
        raise Failure(f"the case took over {CASE_LIMIT} s")

    signal.signal(signal.SIGALRM, too_long)
    signal.alarm(CASE_LIMIT)
    code = 1
    try:
        function()
        code = 0
    except Failure as failure:
        os.write(report, str(failure).encode())
    except Exception:
        os.write(report, traceback.format_exc().encode())
    os._exit(code)


def main():
    global TOOL
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    pty_program.PROGRAM, TOOL = (os.path.abspath(a) for a in sys.argv[1:])
    for program in (pty_program.PROGRAM, TOOL):
        if not os.access(program, os.X_OK):
            sys.exit(f"{program}: no such program")
    make_locales()
    for fd in (0, 1, 2):  # a closed one would be reused by the ptys and pipes
        try:
            os.fstat(fd)
        except OSError:
            os.open(os.devnull, os.O_RDWR)
    for name in SKIPPED:
        print(f"SKIP  {name}: no HILPERIKKOLA_TEST_WORD, the build's unlock word", flush=True)
    pending = list(CASES)
    running = {}
    failed = 0
    while pending or running:
        while pending and len(running) < PARALLEL:
            name, function = pending.pop(0)
            read_end, write_end = os.pipe()
            pid = os.fork()
            if pid == 0:
                os.close(read_end)
                run_case(function, write_end)
            os.close(write_end)
            running[pid] = (name, read_end)
        pid, status = os.wait()
        name, read_end = running.pop(pid)
        message = b""
        while chunk := os.read(read_end, 65536):
            message += chunk
        os.close(read_end)
        if status == 0:
            print(f"PASS  {name}", flush=True)
        else:
            failed += 1
            text = message.decode(errors="replace") or describe(status)
            print(f"FAIL  {name}\n      {text}", flush=True)
    shutil.rmtree(LOCALE_DIR)
    print(f"{len(CASES) - failed} of {len(CASES)} cases passed")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
