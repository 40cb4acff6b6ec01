#!/usr/bin/env python3
"""The Windows program under wine in tmux, as the Unix program is tested on a real terminal
(terminal_test.py, whose key scripts, screen model and pane reading this shares): the screens it
shows are compared cell by cell with the screen model's for the same keys, as screen_dump prints
them; console_around tells whether every way out gives the console back.

    windows_console_test.py HILPERIKKOLA SCREEN_DUMP CONSOLE_AROUND

The Windows programs run under $WINE (else wine on PATH) with the environment's WINEPREFIX. Needs
no terminal and no standard input. Exits 77 (skipped) when tmux or wine is not installed.
"""

import concurrent.futures
import os
import shlex
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import terminal_test as unix  # noqa: E402
from screen_markers import BOX_END, FAREWELL_END, PROMPT, REFUSAL, SKIPPED, WORD  # noqa: E402
from vt import Pane  # noqa: E402

WINE = os.environ.get("WINE") or shutil.which("wine")

# (pane columns, rows, key script, the model rows the pane shows, whether its bottom row is the
# note), as in terminal_test.py. Wine's console takes the terminal's size at the start and does
# not follow it later, so there are no resizes.
WHOLE = unix.rows_from(0)
WINDOWS = [
    (80, 25, unix.AT_PROMPT, WHOLE, False),
    (80, 25, unix.LOCKED_A, WHOLE, False),
    (80, 25, unix.UNLOCKED_Q, WHOLE, False),
    (80, 25, unix.REFUSAL, WHOLE, False),
    (80, 25, unix.LOCKED_CAPITAL, WHOLE, False),
    (80, 25, unix.UPPER_F, WHOLE, False),
    (80, 25, unix.FAREWELL, WHOLE, False),
    (80, 25, unix.ECHO_SCROLLS, WHOLE, False),
    (80, 24, unix.PAGE_K, unix.all_but(23), False),
    (80, 24, unix.ECHO_SCROLLS, unix.all_but(22), False),
    (80, 24, unix.UPPER_F, unix.rows_from(1), False),
    (100, 30, unix.UPPER_F, WHOLE, False),
    (100, 30, unix.REFUSAL, WHOLE, False),
    (60, 20, unix.PAGE_K, unix.rows_from(6, 19), True),
]


def windows_path(path):
    """The path as a Windows program under wine names it: drive Z: is the Unix root."""
    return "Z:" + path.replace("/", "\\")


def in_dos_colours(pane):
    """Wine's console draws the attribute 0x07 in the terminal's default colours."""
    pane.cells = [[(ch, 7 if fg is None else fg, 0 if bg is None else bg) for ch, fg, bg in row]
                  for row in pane.cells]
    return pane


# A word for the cases that take any: the build's, so that they reach the unlocked level where
# there is one. The model says what each word opens.
SOME_WORD = WORD or "kissa"
# The screen_dump arguments of the models the cases below compare with, besides their scripts'.
WORD_TYPED = ("--key", SOME_WORD + "\\r")
CTRL_C_THEN_WORD = ("--key", "\\x03" + SOME_WORD + "\\r")
# Typed at the read loop: a b, the line killed (Esc here, Ctrl-U in the model), c; then Enter, and
# a line with ä.
LINE_KILLED = ("--key", "\\r", "--input", "ab\\x15c")
A_UMLAUT_AFTER = ("--key", "\\r", "--input", "ab\\x15c\\r\\xc3\\xa4\\r")


def models(screen_dump, arguments):
    """The models for these screen_dump arguments, made before any case starts: screen_dump
    under wine, started beside programs on wine's console, was seen to hang now and then."""
    def model(args):
        out = subprocess.run([WINE, screen_dump, *args], capture_output=True,
                             stdin=subprocess.DEVNULL, check=True, timeout=60).stdout
        return unix.Model(out.decode("utf-8"))

    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        return dict(zip(arguments, pool.map(model, arguments)))


class Case:
    def __init__(self, tmux, name, programs, models, directory):
        self.tmux, self.name, self.directory = tmux, name, directory
        self.program, self.screen_dump, self.around = programs
        self.models = models

    def model(self, *args):
        return self.models[args]

    def start(self, columns, rows, command):
        self.tmux.start(self.name, columns, rows, command)

    def start_program(self, columns=80, rows=25):
        self.start(columns, rows, shlex.join([WINE, self.program]))

    def wait(self, text, what):
        return self.tmux.wait_for(self.name, lambda s: text in s, what)

    def compare(self, model, columns=80, rows=25, shown=WHOLE, has_note=False):
        """None when the pane shows the model's rows `shown` (and the note where `has_note`),
        and its cursor where the model's is; else the first difference."""
        pane = in_dos_colours(Pane(self.tmux.capture(self.name, colours=True), columns, rows))
        problem = unix.first_difference(pane, model, shown, has_note)
        if problem is None:
            at = self.tmux.show(self.name, "#{cursor_y} #{cursor_x}")
            cursor = tuple(int(n) for n in at.split())
            want = (shown.index(model.cursor[0]), min(model.cursor[1], columns - 1))
            if cursor != want:
                problem = f"cursor on pane row {cursor[0]} column {cursor[1]}, model's {want}"
        if problem is not None:
            problem += "\n  the console showed:\n" + "\n".join(
                f"  {row + 1:2} |{pane.text(row)}" for row in range(rows))
            if self.tmux.late[self.name]:
                problem += "\n  waited in vain for: " + ", ".join(self.tmux.late[self.name])
        return problem

    def start_around(self):
        """The program inside console_around, which writes its report to `report`; the pane
        stays after it."""
        os.mkdir(self.directory)
        self.report = os.path.join(self.directory, "report")
        around = shlex.join([WINE, self.around, self.program, windows_path(self.report)])
        self.start(80, 25, around + "; exec sleep 120")

    def around_at_the_read_loop(self, typed=""):
        """The program inside console_around, past an empty word, with `typed` typed and echoed
        at the read loop."""
        self.start_around()
        self.wait(PROMPT, "the unlock prompt")
        self.tmux.type(self.name, "\r")
        self.wait(BOX_END, "the key hint")
        if typed:
            self.tmux.type(self.name, typed)
            self.wait(f"\n{typed}\n", f"the echo of {typed}")

    def ending(self, status, farewell):
        """None when the program ended with `status`, the farewell shown or not, and the console
        as it was before; else what went wrong."""
        report = unix.read_when_there(self.report)
        if report is None:
            return "the program did not end"
        lines = dict(line.split(": ", 1) for line in report.split("\n"))
        if lines["after"] != lines["before"]:
            return (f"console not given back\n  before: {lines['before']}\n"
                    f"  after:  {lines['after']}")
        if lines["status"] != str(status):
            return f"exit status {lines['status']}, expected {status}"
        if (FAREWELL_END in self.tmux.capture(self.name)) != farewell:
            return "the farewell " + ("is missing" if farewell else "showed")
        return None


def window(case, columns, rows, script, shown, has_note):
    model = case.model(*script.dump_args())
    case.start_program(columns, rows)
    unix.type_script(case.tmux, case.name, script, model.last_line())
    return case.compare(model, columns, rows, shown, has_note)


def word_not_echoed(case):
    case.start_program()
    case.wait(PROMPT, "the unlock prompt")
    case.tmux.type(case.name, SOME_WORD)
    time.sleep(1)  # for an echo, if there were one, to show
    problem = case.compare(case.model())
    if problem is None:
        case.tmux.type(case.name, "\r")
        case.wait(BOX_END, "the key hint")
        problem = case.compare(case.model(*WORD_TYPED))
    return problem


def ctrl_c_at_the_prompt(case):
    case.start_program()
    case.wait(PROMPT, "the unlock prompt")
    case.tmux.run("send-keys", "-t", case.name, "C-c")
    case.tmux.type(case.name, SOME_WORD + "\r")
    case.wait(BOX_END, "the key hint")
    return case.compare(case.model(*CTRL_C_THEN_WORD))


def normal_end(case):
    case.around_at_the_read_loop()
    case.tmux.type(case.name, "*\r")
    case.wait(FAREWELL_END, "the farewell")
    case.tmux.type(case.name, "x")
    return case.ending(0, farewell=True)


def ctrl_c_in_a_typed_line(case):
    case.around_at_the_read_loop("ab")
    case.tmux.run("send-keys", "-t", case.name, "C-c")
    # Wine's default handling of Ctrl-C ends a program with status 0; Windows' with 0xC000013A.
    return case.ending(0, farewell=False)


def keys_of_the_console(case):
    """Esc kills the typed line, ä is one key (refused), and an arrow key is one key at the end.
    Ctrl-Z is left out: wine's console does not pass it on."""
    case.around_at_the_read_loop("ab")
    case.tmux.run("send-keys", "-t", case.name, "Escape")
    case.tmux.type(case.name, "c")
    case.wait("\nc\n", "the echo of c alone")
    problem = case.compare(case.model(*LINE_KILLED))
    if problem is not None:
        return problem
    case.tmux.type(case.name, "\r")
    screen = case.tmux.wait_for(case.name, lambda s: BOX_END not in s, "page c")
    case.tmux.type(case.name, "ä\r")
    case.tmux.wait_for(case.name, lambda s: s != screen, "the refusal of ä")
    problem = case.compare(case.model(*A_UMLAUT_AFTER))
    if problem is not None:
        return problem
    case.tmux.type(case.name, "*\r")
    case.wait(FAREWELL_END, "the farewell")
    case.tmux.run("send-keys", "-t", case.name, "Up")
    return case.ending(0, farewell=True)


def no_console(case):
    """Standard input from a pipe and no console (wine's console takes its keys from the
    terminal on standard input, so in tmux a pipe leaves it without keys): the keys and the word
    come from standard input, and its end ends the run as '*' does."""
    for typed in (SOME_WORD + "\nk\nQ\n*\nx", "\na\n"):
        run = subprocess.run([WINE, case.program], input=typed.encode(), capture_output=True,
                             timeout=60)
        want = subprocess.run([WINE, case.screen_dump, "--no-console", "--input",
                               typed.replace("\n", "\\n")], capture_output=True,
                              stdin=subprocess.DEVNULL, timeout=60, check=True)
        if run.returncode != 0:
            return f"input {typed!r}: exit status {run.returncode}"
        for stream, got, expected in (("output", run.stdout, want.stdout),
                                      ("error", run.stderr, want.stderr)):
            if got != expected:
                return (f"input {typed!r}: standard {stream} differs from the model's\n"
                        f"  got:  {got[-300:]!r}\n  want: {expected[-300:]!r}")
    return None


# The shell script a pane runs around the program under wine: a trap that notes every SIGINT the
# shell gets, the program's standard error in a file (wine's console writes its notes there too:
# it has no bell, and says "write_console beep" for every bell asked of it), the exit status.
IN_A_SHELL = """trap 'echo SIGINT >> "$1/trapped"' INT
WINEDEBUG=-all,fixme+console "$2" "$3" 2> "$1/errors"
echo $? > "$1/status"
exec sleep 120
"""
BELL = "write_console beep"


def run_in_a_shell(case, lines):
    """A run in IN_A_SHELL past an empty word: each of `lines` typed (a key and whether it is
    refused), then '*' and a final key. Returns None and the shell's files by name, or what went
    wrong."""
    os.mkdir(case.directory)
    case.start(80, 25, shlex.join(["sh", "-c", IN_A_SHELL, "sh", case.directory, WINE,
                                   case.program]))
    errors = os.path.join(case.directory, "errors")
    deadline = time.monotonic() + unix.WAIT
    while not (os.path.exists(errors) and PROMPT in open(errors, encoding="utf-8").read()):
        if time.monotonic() > deadline:
            return "the unlock prompt did not come", {}
        time.sleep(0.02)
    case.tmux.type(case.name, "\r")
    screen = case.wait(BOX_END, "the key hint")
    for key, refused in lines:
        case.tmux.type(case.name, key + "\r")
        screen = case.tmux.wait_for(
            case.name, lambda s, before=screen: s != before and (REFUSAL in s) == refused,
            "the refusal of " + key if refused else "page " + key)
    case.tmux.type(case.name, "*\r")
    case.wait(FAREWELL_END, "the farewell")
    case.tmux.type(case.name, "x")
    if unix.read_when_there(os.path.join(case.directory, "status")) != "0":
        return "the program did not end with status 0", {}
    files = {}
    for name in ("trapped", "errors"):
        path = os.path.join(case.directory, name)
        files[name] = open(path, encoding="utf-8").read() if os.path.exists(path) else ""
    return None, files


def no_signal_to_the_shell(case):
    """A whole run, without Ctrl-C, sends the shell that started it no SIGINT. (A Ctrl-C typed
    does reach it, even where the program takes Ctrl-C as a key: wine's console leaves the
    terminal's own Ctrl-C signal on, and that goes to all of its foreground processes.)"""
    problem, files = run_in_a_shell(case, [("a", False), ("Q", True)])
    if problem is None and files["trapped"]:
        problem = "the shell got SIGINT"
    return problem


def bell_of_a_refusal(case):
    """Each refusal asks the console for one bell, through its processed output; a page for
    none."""
    problem, files = run_in_a_shell(case, [("Q", True), ("a", False), ("1", True)])
    if problem is None and files["errors"].count(BELL) != 2:
        problem = f"{files['errors'].count(BELL)} bells asked for, not 2:\n{files['errors']}"
    return problem


SPECIAL = [
    ("the word is not echoed", word_not_echoed),
    ("Ctrl-C at the unlock prompt is a key", ctrl_c_at_the_prompt),
    ("normal end: status 0, the console given back", normal_end),
    ("Ctrl-C in a typed line ends the program, the console given back", ctrl_c_in_a_typed_line),
    ("Esc kills a line, ä is one key, an arrow is the final key", keys_of_the_console),
    ("no console, input from a pipe: plain UTF-8 streams, its end ends the run", no_console),
    ("a run sends the shell that started it no SIGINT", no_signal_to_the_shell),
    ("each refusal asks the console for a bell, a page none", bell_of_a_refusal),
]


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    programs = [os.path.abspath(p) for p in sys.argv[1:]]
    if shutil.which("tmux") is None or WINE is None:
        print("tmux or wine is not installed: skipped")
        return SKIPPED

    with unix.session("hilperikkola-wine-") as (directory, tmux):
        return run_cases(directory, tmux, programs)


def run_cases(directory, tmux, programs):
    # The first program also starts the wine server, which the rest then share.
    subprocess.run([WINE, programs[1], "--no-console"], capture_output=True,
                   stdin=subprocess.DEVNULL, timeout=120)
    windows = unix.runnable(WINDOWS)
    wanted = {tuple(window[2].dump_args()) for window in windows}
    known = models(programs[1], sorted(wanted | {(), WORD_TYPED, CTRL_C_THEN_WORD,
                                                  LINE_KILLED, A_UMLAUT_AFTER}))

    def run(i, check, *args):
        case = Case(tmux, f"c{i}", programs, known, os.path.join(directory, f"c{i}"))
        return check(case, *args)

    tmux.run("start-server")
    with concurrent.futures.ThreadPoolExecutor(max_workers=6) as pool:
        cases = []
        for i, (columns, rows, script, shown, has_note) in enumerate(windows):
            cases.append((f"{columns}x{rows} {script.name}",
                          pool.submit(run, i, window, columns, rows, script, shown, has_note)))
        for i, (name, check) in enumerate(SPECIAL, start=len(WINDOWS)):
            cases.append((name, pool.submit(run, i, check)))
        failures = unix.report(cases)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
