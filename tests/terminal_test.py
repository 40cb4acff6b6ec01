#!/usr/bin/env python3
"""The program on a real terminal: tmux runs it in ptys of its own, types the keys, and the
screens it shows are compared cell by cell with the screen model's for the same keys, as
screen_dump prints them. A shell pane checks that every way out gives the terminal back.

    terminal_test.py HILPERIKKOLA SCREEN_DUMP

The unlock word of the build comes from the environment variable HILPERIKKOLA_TEST_WORD; without
it the windows that need the unlocked level are skipped.
Needs no terminal and no standard input. Exits 77 (skipped) when tmux is not installed.
"""

import collections
import concurrent.futures
import contextlib
import os
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from screen_markers import BOX_END, FAREWELL_END, PROMPT, SKIPPED, WORD
from vt import Pane, note

SETTLE = 0.15  # seconds a pane must stay unchanged to count as drawn
WAIT = 5.0  # the longest wait for one screen

class KeyScript:
    """What is typed: the unlock burst at the first prompt (None: nothing, the run stays at the
    prompt), then the keys typed at the read loop, in pieces that each wait for the screen to
    settle. '\\r' stands for Enter. `unlocks`: the burst is the unlock word."""

    def __init__(self, name, unlock, *typed, unlocks=False):
        self.name, self.unlock, self.pieces = name, unlock, typed
        self.typed = "".join(typed)
        self.unlocks = unlocks

    def dump_args(self):
        def escaped(keys):
            return keys.replace("\\", "\\\\").replace("\r", "\\r")

        args = [] if self.unlock is None else ["--key", escaped(self.unlock)]
        return args + (["--input", escaped(self.typed)] if self.typed else [])


LOCKED_A = KeyScript("locked, page a", "\r", "a\r")
UNLOCKED_Q = KeyScript("unlocked, page Q", WORD + "\r", "Q\r", unlocks=True)
REFUSAL = KeyScript("refusal of 1", "\r", "1\r")
LOCKED_CAPITAL = KeyScript("locked, refusal of Q", "\r", "Q\r")
LOWER_L = KeyScript("locked, page l (24 lines)", "\r", "l\r")
LOWER_N = KeyScript("unlocked, page n (24 lines)", WORD + "\r", "n\r", unlocks=True)
UPPER_F = KeyScript("unlocked, page F (25 lines)", WORD + "\r", "F\r", unlocks=True)
FAREWELL = KeyScript("farewell", "\r", "*\r")
AT_PROMPT = KeyScript("unlock prompt", None)
LOCKED_BOX = KeyScript("locked box", "\r")
BOX = KeyScript("unlocked box", WORD + "\r", unlocks=True)
PAGE_K = KeyScript("locked, page k (23 lines)", "\r", "k\r")
# Typed on the bottom row after a page, the echo wraps and scrolls the screen by itself.
ECHO_SCROLLS = KeyScript("echo scrolling after page F", WORD + "\r", "F\r", "abcdefghijkl",
                         unlocks=True)

def rows_from(top, count=25):
    """The model rows from `top` on, as many as there are up to `count`."""
    return list(range(top, min(top + count, 25)))


def all_but(*left_out):
    return [row for row in range(25) if row not in left_out]


# (pane columns, rows, key script, the model rows the pane shows from its top, and whether its
# bottom row is the note on a window too small)
WINDOWS = [
    (80, 25, AT_PROMPT, rows_from(0), False),
    (80, 25, LOCKED_A, rows_from(0), False),
    (80, 25, UNLOCKED_Q, rows_from(0), False),
    (80, 25, REFUSAL, rows_from(0), False),
    (80, 25, LOCKED_CAPITAL, rows_from(0), False),
    (80, 25, LOWER_L, rows_from(0), False),
    (80, 25, LOWER_N, rows_from(0), False),
    (80, 25, UPPER_F, rows_from(0), False),
    (80, 25, FAREWELL, rows_from(0), False),
    (80, 25, LOCKED_BOX, rows_from(0), False),
    (80, 25, BOX, rows_from(0), False),
    (80, 25, ECHO_SCROLLS, rows_from(0), False),
    # One row short, every row with something on it shows. On row 24 the rows around the
    # cursor hold them all: the top 24...
    (80, 24, AT_PROMPT, rows_from(0, 24), False),
    (80, 24, FAREWELL, rows_from(0, 24), False),
    (80, 24, BOX, rows_from(0, 24), False),
    # ...and on row 25 the bottom 24 where the first row is blank,
    (80, 24, UPPER_F, rows_from(1), False),
    (80, 24, REFUSAL, rows_from(1), False),
    # else every row but the blank one nearest the cursor: above the prompt after a page of 23
    # or 24 lines, or above the prompt's line once the echo has scrolled the screen.
    (80, 24, PAGE_K, all_but(23), False),
    (80, 24, LOWER_L, all_but(23), False),
    (80, 24, LOWER_N, all_but(23), False),
    (80, 24, ECHO_SCROLLS, all_but(22), False),
    # Larger: the screen at the top left, the rest blank.
    (100, 30, AT_PROMPT, rows_from(0), False),
    (100, 30, UPPER_F, rows_from(0), False),
    (100, 30, REFUSAL, rows_from(0), False),
    (100, 30, ECHO_SCROLLS, rows_from(0), False),
    # Smaller than 80 x 24: the note on the bottom row, the rows around the cursor above it.
    (60, 20, AT_PROMPT, rows_from(5, 19), True),
    (60, 20, PAGE_K, rows_from(6, 19), True),
]


# The sizes a pane showing page k takes in turn, the model rows it shows then, and its note.
# From the first, a row short, tmux keeps no row above the pane that it could bring back on the
# way to the second: only the program can fill the top row.
RESIZES = [(80, 24, all_but(23), False), (80, 25, rows_from(0), False),
           (60, 20, rows_from(6, 19), True), (100, 30, rows_from(0), False),
           (80, 24, all_but(23), False)]


class Model:
    """A screen as screen_dump prints it: 25 text rows, per row 80 (foreground, background)
    pairs of DOS colour digits, the foreground None for a blank cell, and the cursor's (row,
    column) from 0."""

    def __init__(self, dump):
        lines = dump.split("\n")
        cut = lines.index("--")
        self.text = lines[:cut]
        self.colours = [parse_colour_row(line) for line in lines[cut + 1:cut + 26]]
        if len(self.text) != 25 or len(self.colours) != 25 or lines[cut + 26:cut + 27] != ["--"]:
            raise ValueError("screen_dump printed no 25 rows of text and of colours:\n" + dump)
        self.cursor = tuple(int(n) for n in lines[cut + 27].split())

    def last_line(self):
        return next((row for row in reversed(self.text) if row.strip()), "")


# One row of screen_dump's colours: a digit or '.' a cell, and "/N" after one on background N.
def parse_colour_row(line):
    cells, i = [], 0
    while i < len(line):
        fg = None if line[i] == "." else int(line[i], 16)
        bg = 0
        if line[i + 1:i + 2] == "/":
            bg = int(line[i + 2], 16)
            i += 2
        cells.append((fg, bg))
        i += 1
    return cells


def first_difference(pane, model, shown, has_note):
    """The first row where the pane does not show the model's row `shown[row]` (text, then the
    foreground of each character and the background of each cell), as a message; or None. Pane
    rows past those must be blank, but for the note on the bottom row where `has_note`, and so
    must the columns past the model's screen."""
    for row in range(len(pane.cells)):
        text = pane.text(row)
        where = f"pane row {row + 1}"
        if has_note and row == len(pane.cells) - 1:
            wanted = note(len(pane.cells[0]), len(pane.cells))[:len(pane.cells[0])]
            if text != wanted:
                return f"{where} is not the note\n  terminal: {text!r}\n  wanted:   {wanted!r}"
            continue
        if row >= len(shown):
            if text:
                return f"{where} (past the screen) is not blank: {text!r}"
            continue
        model_row = shown[row]
        where += f" (screen row {model_row + 1})"
        wanted = model.text[model_row][:len(pane.cells[0])].rstrip(" ")
        if text != wanted:
            return f"{where} text differs\n  terminal: {text!r}\n  model:    {wanted!r}"
        for col, (ch, fg, bg) in enumerate(pane.cells[row]):
            want_fg, want_bg = model.colours[model_row][col] if col < 80 else (None, 0)
            if want_fg is not None and fg != want_fg:
                return (f"{where} column {col + 1} {ch!r}: foreground {fg}, model {want_fg}\n"
                        f"  text: {text!r}")
            if (bg or 0) != want_bg:
                return f"{where} column {col + 1}: background {bg}, model {want_bg}"
    return None


class Tmux:
    """A private tmux server, its socket and configuration in `directory`."""

    def __init__(self, directory):
        config = os.path.join(directory, "tmux.conf")
        with open(config, "w") as f:
            f.write("set -s exit-empty off\nset -g status off\nset -g default-terminal screen\n")
        self.command = ["tmux", "-u", "-S", os.path.join(directory, "tmux.sock"), "-f", config]
        self.env = {k: v for k, v in os.environ.items() if k not in ("TMUX", "NO_COLOR")}
        self.env.update(LANG="C.UTF-8", LC_ALL="C.UTF-8")
        self.late = collections.defaultdict(list)  # per pane, the waits that ran out of time

    def run(self, *args):
        done = subprocess.run(self.command + list(args), env=self.env, stdin=subprocess.DEVNULL,
                              capture_output=True, text=True, timeout=10)
        if done.returncode != 0:
            raise RuntimeError(f"tmux {' '.join(args)}: {done.stderr.strip()}")
        return done.stdout

    def start(self, name, columns, rows, command):
        self.run("new-session", "-d", "-s", name, "-x", str(columns), "-y", str(rows), command)

    def kill(self):
        subprocess.run(self.command + ["kill-server"], env=self.env, stdin=subprocess.DEVNULL,
                       capture_output=True, timeout=10)

    def capture(self, name, colours=False):
        return self.run("capture-pane", "-p", "-t", name, *(["-e"] if colours else []))

    def show(self, name, what):
        return self.run("display-message", "-p", "-t", name, what).strip()

    # Types keys, '\r' as Enter.
    def type(self, name, keys):
        for i, part in enumerate(keys.split("\r")):
            if i > 0:
                self.run("send-keys", "-t", name, "Enter")
            if part:
                self.run("send-keys", "-t", name, "-l", part)

    def wait_for(self, name, ready, what):
        """Polls the pane until `ready(text)` holds and the text has settled, or WAIT has passed
        (noting `what` was late); returns the last text."""
        deadline = time.monotonic() + WAIT
        last, since = None, 0.0
        while True:
            text = self.capture(name)
            now = time.monotonic()
            if text != last:
                last, since = text, now
            elif ready(text) and now - since >= SETTLE:
                return text
            if now > deadline:
                self.late[name].append(what)
                return text
            time.sleep(0.02)


def type_script(tmux, name, script, final):
    """Types a key script in step with the screens, and waits for the text `final`."""
    tmux.wait_for(name, lambda s: PROMPT in s, "the unlock prompt")
    if script.unlock is not None:
        tmux.type(name, script.unlock)
        screen = tmux.wait_for(name, lambda s: BOX_END in s, "the key hint")
        for piece in script.pieces:
            tmux.type(name, piece)
            screen = tmux.wait_for(name, lambda s, before=screen: s != before,
                                   f"a new screen after {piece!r}")
    tmux.wait_for(name, lambda s: final in s, f"the text {final!r}")


def compare_pane(tmux, name, model, columns, rows, shown, has_note):
    """Compares what the pane shows with the model's rows `shown`: None when alike, else the
    first difference, the whole pane and the waits that ran out of time."""
    pane = Pane(tmux.capture(name, colours=True), columns, rows)
    problem = first_difference(pane, model, shown, has_note)
    if problem is not None:
        problem += "\n  the terminal showed:\n" + "\n".join(
            f"  {row + 1:2} |{pane.text(row)}" for row in range(rows))
        if tmux.late[name]:
            problem += "\n  waited in vain for: " + ", ".join(tmux.late[name])
    return problem


def check_window(tmux, name, program, model, columns, rows, script, shown, has_note):
    tmux.start(name, columns, rows, shlex.quote(program))
    type_script(tmux, name, script, model.last_line())
    problem = compare_pane(tmux, name, model, columns, rows, shown, has_note)
    if problem is None:
        cursor = int(tmux.show(name, "#{cursor_y}"))
        if cursor != shown.index(model.cursor[0]):
            problem = (f"cursor on pane row {cursor + 1}, not on the row of screen row "
                       f"{model.cursor[0] + 1}")
    return problem


def check_resizes(tmux, name, program, model):
    """Shows page k, then resizes the pane: each size must show the model again."""
    columns, rows, _, _ = RESIZES[0]
    tmux.start(name, columns, rows, shlex.quote(program))
    type_script(tmux, name, PAGE_K, model.last_line())
    for i, (columns, rows, shown, has_note) in enumerate(RESIZES):
        if i > 0:
            tmux.run("resize-window", "-t", name, "-x", str(columns), "-y", str(rows))
            first = model.text[shown[0]][:columns].rstrip(" ")
            tmux.wait_for(name, lambda s, first=first: s.split("\n")[0] == first,
                          f"the repaint at {columns}x{rows}")
        problem = compare_pane(tmux, name, model, columns, rows, shown, has_note)
        if problem is not None:
            return f"at {columns}x{rows}: {problem}"
    return None


# The shell script a pane runs around the program: terminal modes before and after, the status.
AROUND = """trap : INT
stty -g > "$1/before"
"$2"
status=$?
stty -g > "$1/after"
stty -a > "$1/modes"
echo $status > "$1/status"
"""


def read_when_there(path):
    deadline = time.monotonic() + WAIT
    while time.monotonic() < deadline:
        if os.path.exists(path):
            with open(path) as f:
                text = f.read()
            if text.endswith("\n"):
                return text.strip()
        time.sleep(0.02)
    return None


def program_pid(tmux, name, program):
    """The pid of the program among the pane's descendants."""
    wanted = os.path.basename(program)[:15]
    parents = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    stat = f.read()
            except OSError:
                continue
            comm = stat[stat.index("(") + 1:stat.rindex(")")]
            parents[int(entry)] = (int(stat[stat.rindex(")") + 2:].split()[1]), comm)
    family = {int(tmux.show(name, "#{pane_pid}"))}
    while True:
        grown = family | {pid for pid, (ppid, _) in parents.items() if ppid in family}
        if grown == family:
            break
        family = grown
    return next((pid for pid in family if parents.get(pid, (0, ""))[1] == wanted), None)


def end_normally(tmux, name, program):
    tmux.type(name, "\r")
    tmux.wait_for(name, lambda s: BOX_END in s, "the key hint")
    tmux.type(name, "*\r")
    tmux.wait_for(name, lambda s: FAREWELL_END in s, "the farewell")
    tmux.type(name, "x")


def interrupt_typed_line(tmux, name, program):
    tmux.type(name, "\r")
    tmux.wait_for(name, lambda s: BOX_END in s, "the key hint")
    tmux.type(name, "ab")
    tmux.wait_for(name, lambda s: "\nab\n" in s, "the echo of ab")
    tmux.run("send-keys", "-t", name, "C-c")


def terminate_at_prompt(tmux, name, program):
    pid = program_pid(tmux, name, program)
    if pid is None:
        raise RuntimeError("the program's process was not found")
    os.kill(pid, signal.SIGTERM)


# (how the run ends, what it does in the pane once the unlock prompt shows, the exit status)
ENDINGS = [
    ("normal end", end_normally, 0),
    ("Ctrl-C in a typed line", interrupt_typed_line, 128 + signal.SIGINT),
    ("SIGTERM at the unlock prompt", terminate_at_prompt, 128 + signal.SIGTERM),
]


def check_ending(tmux, name, program, directory, action, status):
    problem = ending_problem(tmux, name, program, directory, action, status)
    if problem is not None and tmux.late[name]:
        problem += "\n  waited in vain for: " + ", ".join(tmux.late[name])
    return problem


def ending_problem(tmux, name, program, directory, action, status):
    os.mkdir(directory)
    around = os.path.join(directory, "around.sh")
    with open(around, "w") as f:
        f.write(AROUND)
    tmux.start(name, 80, 25, "PS1='$ ' ENV= sh")
    tmux.wait_for(name, lambda s: "$" in s, "the shell prompt")
    tmux.type(name, " ".join(shlex.quote(a) for a in ("sh", around, directory, program)) + "\r")
    tmux.wait_for(name, lambda s: PROMPT in s, "the unlock prompt")
    action(tmux, name, program)
    got = read_when_there(os.path.join(directory, "status"))
    if got is None:
        return "the program did not end"
    if got != str(status):
        return f"exit status {got}, expected {status}"

    def contents(file):
        with open(os.path.join(directory, file)) as f:
            return f.read().strip()

    if contents("after") != contents("before"):
        return f"terminal modes changed\n  before: {contents('before')}\n  after:  {contents('after')}"
    modes = contents("modes").replace(";", " ").split()
    missing = [mode for mode in ("echo", "icanon") if mode not in modes]
    if missing:
        return f"stty -a lacks {' '.join(missing)}: {contents('modes')}"
    return None


def report(cases):
    """Prints each (name, future) case as it finishes in order, its problem if any; returns how
    many failed."""
    failures = 0
    for name, result in cases:
        try:
            problem = result.result()
        except (OSError, RuntimeError, ValueError, KeyError, subprocess.SubprocessError) as error:
            problem = f"could not run: {error}"
        print(f"ok    {name}" if problem is None else f"FAIL  {name}: {problem}", flush=True)
        failures += problem is not None
    return failures


@contextlib.contextmanager
def session(prefix):
    """A folder and a tmux server of their own for one run of the cases; both go at the end."""
    directory = tempfile.mkdtemp(prefix=prefix)
    tmux = Tmux(directory)
    try:
        yield directory, tmux
    finally:
        tmux.kill()
        shutil.rmtree(directory, ignore_errors=True)


def runnable(windows):
    """The (columns, rows, script, shown, note) windows that can run: without the build's unlock
    word, those whose script unlocks are skipped, each with a line that says so."""
    kept = []
    for window in windows:
        columns, rows, script = window[:3]
        if script.unlocks and not WORD:
            print(f"skip  {columns}x{rows} {script.name}: no HILPERIKKOLA_TEST_WORD, "
                  "the build's unlock word", flush=True)
        else:
            kept.append(window)
    return kept


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    program, screen_dump = (os.path.abspath(p) for p in sys.argv[1:])
    if shutil.which("tmux") is None:
        print("tmux is not installed: skipped")
        return SKIPPED

    with session("hilperikkola-tmux-") as (directory, tmux):
        return run_cases(directory, tmux, program, screen_dump)


def run_cases(directory, tmux, program, screen_dump):
    def model(script):
        return Model(subprocess.run([screen_dump] + script.dump_args(), capture_output=True,
                                    text=True, check=True, stdin=subprocess.DEVNULL).stdout)

    def window_case(i, columns, rows, script, shown, has_note):
        return check_window(tmux, f"w{i}", program, model(script), columns, rows, script, shown,
                            has_note)

    def resize_case():
        return check_resizes(tmux, "r", program, model(PAGE_K))

    def ending_case(i, action, status):
        return check_ending(tmux, f"e{i}", program, os.path.join(directory, f"e{i}"), action,
                            status)

    tmux.run("start-server")
    # Each case has a pane of its own, so they run side by side.
    with concurrent.futures.ThreadPoolExecutor(max_workers=6) as pool:
        cases = []
        for i, (columns, rows, script, shown, has_note) in enumerate(runnable(WINDOWS)):
            cases.append((f"{columns}x{rows} {script.name}",
                          pool.submit(window_case, i, columns, rows, script, shown, has_note)))
        cases.append(("resizes while page k shows", pool.submit(resize_case)))
        for i, (name, action, status) in enumerate(ENDINGS):
            cases.append((f"terminal modes after {name}",
                          pool.submit(ending_case, i, action, status)))
        failures = report(cases)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
