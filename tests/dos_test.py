#!/usr/bin/env python3
"""The DOS program in DOSBox, on an X server of its own (Xvfb), its keys typed with xdotool: the
screens that its text memory shows are compared cell by cell, text and attribute, with the screen
model's for the same keys (screen_dump, built for this machine); the redirected run's file with
the model's streams, byte for byte; the bell is looked for in DOSBox's sound capture.

    dos_test.py HILPERIT.EXE HILPERI.EXE SCREEN_DUMP MODEL_WORD_FILE

HILPERIT.EXE is the test build, which writes SCREEN.DMP each time it waits for keys
(dos/test_main.cpp). The DOS build's unlock word comes from the environment variable
HILPERIKKOLA_TEST_WORD, the word that unlocks SCREEN_DUMP's model is in MODEL_WORD_FILE; without
either,
the cases that unlock are skipped. Every wait has a time limit; the X servers pick their own
displays. Exits 77 (skipped) when DOSBox, Xvfb or xdotool is missing.
"""

import concurrent.futures
import contextlib
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import terminal_test as unix  # noqa: E402
from page_files import page_file  # noqa: E402

SKIPPED = 77
WORD = os.environ.get("HILPERIKKOLA_TEST_WORD", "")
VERSION = os.environ.get("HILPERIKKOLA_VERSION", "")
WAIT = 60.0  # the longest wait for one screen: DOSBox's default speed is a slow 386
DUMP_SIZE = 8 + 80 * 25 * 2
COLOUR_TEXT_MODE = 3

# DOSBox as a PC of its default speed, its sound mixed (for the capture) into no device.
DOSBOX_CONF = """[sdl]
usescancodes=true
[dosbox]
captures={captures}
[cpu]
cycles=3000
[mixer]
nosound=false
rate=22050
[speaker]
pcspeaker=true
"""

# The xdotool keys for the characters of the scripts. ä is the key right of ö on a Finnish
# keyboard, where a US one has the apostrophe.
XDOTOOL_KEYS = {"\r": "Return", "\b": "BackSpace", "\x1b": "Escape", "\x03": "ctrl+c",
                "*": "asterisk", "1": "1", "ä": "apostrophe", " ": "space"}


class Case:
    """What is typed: the unlock word and Enter at the prompt (None: the run stays at the
    prompt), then pieces typed at the read loop, each awaited. `model_input` is what the model
    gets for the pieces when it differs from them (a key the model has no other way to type)."""

    def __init__(self, name, unlock, *pieces, unlocks=False, model_input=None, layout=None):
        self.name, self.unlock, self.pieces, self.unlocks = name, unlock, pieces, unlocks
        self.model_input = "".join(pieces) if model_input is None else model_input
        self.layout = layout  # a keyboard layout of DOS's KEYB, for the run


LOCKED_A = Case("locked, page a", "", "a\r")
UNLOCKED_Q = Case("unlocked, page Q", WORD, "Q\r", unlocks=True)
REFUSAL = Case("refusal of 1", "", "1\r")
LOCKED_CAPITAL = Case("locked, refusal of Q", "", "Q\r")
UPPER_F = Case("unlocked, page F (25 lines)", WORD, "F\r", unlocks=True)
FAREWELL = Case("farewell", "", "*\r")
AT_PROMPT = Case("unlock prompt", None)
LOCKED_BOX = Case("locked box", "")
BOX = Case("unlocked box", WORD, unlocks=True)
ECHO_SCROLLS = Case("echo scrolling after page F", WORD, "F\r", "abcdefghijkl", unlocks=True)
# Backspace erases, Esc kills the line (Ctrl-U in the model), and ä on a Finnish layout is one
# key, refused as a special character.
LINE_EDITED = Case("line edited, then ä", "", "abx\bc\x1bd", "\r", "ä\r",
                   model_input="abx\bc\x15d\r\xc3\xa4\r", layout="su")
CASES = [AT_PROMPT, LOCKED_BOX, BOX, LOCKED_A, UNLOCKED_Q, REFUSAL, LOCKED_CAPITAL, UPPER_F,
         FAREWELL, ECHO_SCROLLS, LINE_EDITED]


def escaped(keys):
    return "".join(f"\\x{ord(c):02x}" if c < " " or c == "\\" else c for c in keys)


def model(screen_dump, word, case):
    args = [] if case.unlock is None else ["--key", escaped((word if case.unlocks else "") + "\r")]
    if case.model_input:
        args += ["--input", escaped(case.model_input)]
    out = subprocess.run([screen_dump, *args], capture_output=True, stdin=subprocess.DEVNULL,
                         check=True, timeout=60).stdout
    return unix.Model(out.decode("utf-8"))


def key_bytes(keys):
    """The bytes of UTF-8 that the program's reads hand over for these typed keys."""
    return sum(len(c.encode("utf-8")) for c in keys)


class Xvfb:
    """An X server on a display it picks itself."""

    def __init__(self):
        read, write = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "800x600x24", "-nolisten", "tcp"],
            pass_fds=[write], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        deadline = time.monotonic() + 20
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            chunk = os.read(read, 16)
            if not chunk:
                break
            number += chunk
        os.close(read)
        if not number.strip():
            self.stop()
            raise RuntimeError("Xvfb did not name its display")
        self.display = ":" + number.decode().strip()

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


class Dosbox:
    """DOSBox running `commands` on drive C:, a folder of its own that holds `programs`."""

    def __init__(self, directory, programs, commands, display=None):
        self.directory = directory
        os.makedirs(os.path.join(directory, "captures"), exist_ok=True)
        for program in programs:
            shutil.copy(program, directory)
        conf = os.path.join(directory, "dosbox.conf")
        with open(conf, "w") as f:
            f.write(DOSBOX_CONF.format(captures=os.path.join(directory, "captures")))
        self.env = dict(os.environ, SDL_AUDIODRIVER="dummy", HOME=directory)
        if display:
            self.env["DISPLAY"] = display
        else:
            self.env["SDL_VIDEODRIVER"] = "dummy"
        args = ["dosbox", "-conf", conf, "-c", f"mount c {directory}", "-c", "c:"]
        for command in commands:
            args += ["-c", command]
        self.process = subprocess.Popen(args + ["-c", "exit"], env=self.env,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True,
                              stdin=subprocess.DEVNULL, timeout=20, check=True).stdout

    def focus(self):
        window = self.xdotool("search", "--sync", "--onlyvisible", "--pid",
                              str(self.process.pid)).split()[0]
        self.xdotool("windowfocus", "--sync", window)

    def type(self, keys):
        names = [XDOTOOL_KEYS.get(c, c) for c in keys]
        if names:
            self.xdotool("key", "--delay", "60", *names)

    def dump(self):
        """The newest whole screen dump: (bytes read, cursor, mode, cells), or None."""
        try:
            with open(os.path.join(self.directory, "SCREEN.DMP"), "rb") as f:
                data = f.read()
        except FileNotFoundError:
            return None
        if len(data) != DUMP_SIZE:
            return None
        count, row, col, mode = struct.unpack_from("<IBBB", data)
        return count, (row, col), mode, data[8:]

    def wait_for_dump(self, least_read, what):
        deadline = time.monotonic() + WAIT
        while time.monotonic() < deadline:
            dump = self.dump()
            if dump and dump[0] >= least_read:
                return dump
            if self.process.poll() is not None:
                raise RuntimeError(f"DOSBox ended while waiting for {what}")
            time.sleep(0.1)
        raise RuntimeError(f"no screen after {what} in {WAIT:.0f} s")

    def wait_for_end(self, timeout=WAIT):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            if self.wait_for_end(10) is None:
                self.process.kill()
                self.process.wait()


def first_difference(dump, model):
    """None when the dump's text memory, cursor and mode are the model's screen; else the first
    difference."""
    _, cursor, mode, cells = dump
    if mode != COLOUR_TEXT_MODE:
        return f"video mode {mode}, not 80 x 25 colour text"
    for row in range(25):
        line = cells[row * 160:(row + 1) * 160]
        text = bytes(line[0::2]).decode("cp437").rstrip(" ")
        if text != model.text[row]:
            return f"row {row + 1} text differs\n  DOS:   {text!r}\n  model: {model.text[row]!r}"
        for col in range(80):
            ch, attr = line[2 * col], line[2 * col + 1]
            want_fg, want_bg = model.colours[row][col]
            blank = ch in (0x20, 0x00, 0xFF)
            if (not blank and attr & 0x0F != want_fg) or (attr >> 4) & 0x07 != want_bg:
                return (f"row {row + 1} column {col + 1}: attribute {attr:#04x}, model "
                        f"foreground {want_fg} background {want_bg}")
    if cursor != tuple(model.cursor):
        return f"cursor at {cursor}, model's at {tuple(model.cursor)}"
    return None


def shown(dump):
    cells = dump[3]
    return "\n".join(f"  {row + 1:2} |" + bytes(cells[row * 160:(row + 1) * 160:2]).decode(
        "cp437").rstrip() for row in range(25))


@contextlib.contextmanager
def dosbox_on_screen(directory, program, commands):
    """DOSBox on a display of its own running `commands` with `program` in its C:, its window
    focused for the keys; both gone afterwards, however the case ends."""
    xvfb = Xvfb()
    box = Dosbox(directory, [program], commands, xvfb.display)
    try:
        box.focus()
        yield box
    finally:
        box.stop()
        xvfb.stop()


def past_the_empty_word(box):
    """The test build at its start, then an empty word typed: the read loop of the locked level."""
    box.wait_for_dump(0, "the start")
    box.type("\r")
    box.wait_for_dump(1, "the empty word")


def run_case(programs, screen_dump, model_word, case, directory):
    want = model(screen_dump, model_word, case)
    commands = ([f"keyb {case.layout}"] if case.layout else []) + ["HILPERIT.EXE"]
    with dosbox_on_screen(directory, programs[0], commands) as box:
        dump = box.wait_for_dump(0, "the start")
        typed = 0
        if case.unlock is not None:
            box.type(case.unlock + "\r")
            typed = key_bytes(case.unlock + "\r")
            dump = box.wait_for_dump(typed, "the unlock word")
        for piece in case.pieces:
            box.type(piece)
            typed += key_bytes(piece)
            dump = box.wait_for_dump(typed, repr(piece))
        problem = first_difference(dump, want)
        return None if problem is None else problem + "\n  DOS showed:\n" + shown(dump)


def to_dos_text(utf8):
    return utf8.decode("utf-8").encode("cp437").replace(b"\n", b"\r\n")


def crlf_only(text):
    return b"\n" not in text.replace(b"\r\n", b"")


USAGE_LINE = b"Usage: hilperikkola [-h | -V | --sivu X]\r\n"
# The options of HILPERI.EXE, in a batch file of one DOSBox (whose country is the USA: the texts
# are English): (arguments, standard input's file, what standard output's file holds: bytes, or
# a check of them, the exit status). The status comes from IF ERRORLEVEL.
OPTIONS = [
    ("-V", None, f"hilperikkola {VERSION}\r\n".encode(), 0),
    ("/?", None, lambda out: out.startswith(USAGE_LINE) and crlf_only(out), 0),
    ("--sivu a", None, to_dos_text(page_file("a")), 0),
    *([("--sivu A", WORD + "\r\n", to_dos_text(page_file("A")), 0)] if WORD else []),
    ("--sivu A", "kissa\r\n", b"", 1),
    ("--tuntematon", None, b"", 2),
    ("-V kissa", None, b"", 2),
    ("--sivu 1", None, b"", 2),
]
# Then HILPERIT.EXE on a cleared screen, its standard error on the screen as DOS gives it no
# redirection: (arguments, the first rows of text memory after the run). Nothing is drawn: the
# video mode stays, and every cell keeps DOS's grey on black.
SCREENS = [
    ("--sivu a", [""] * 25),
    ("--tuntematon", ["hilperikkola: unknown option '--tuntematon'", USAGE_LINE.decode().strip()]),
]
DOS_GREY = 0x07


def errorlevel_lines(i):
    """Batch lines that leave in S{i}.TXT a line for each level the status reaches, up to 3."""
    return [f"IF ERRORLEVEL {level} ECHO x >> S{i}.TXT" for level in (1, 2, 3)]


def run_options(programs, directory):
    """The options of OPTIONS and SCREENS, in one batch file: the files they write, their
    statuses and the screens they leave."""
    os.makedirs(directory)
    lines = ["@ECHO OFF"]
    for i, (args, stdin, _, _) in enumerate(OPTIONS):
        if stdin is not None:
            with open(os.path.join(directory, f"I{i}.TXT"), "wb") as f:
                f.write(stdin.encode("cp437"))
        lines.append(f"HILPERI.EXE {args}" + (f" < I{i}.TXT" if stdin else "") + f" > O{i}.TXT")
        lines += errorlevel_lines(i)
    for i, (args, _) in enumerate(SCREENS):
        lines += ["CLS", f"HILPERIT.EXE {args} > NUL", f"COPY SCREEN.DMP D{i}.DMP > NUL"]
    with open(os.path.join(directory, "OPTIONS.BAT"), "wb") as f:
        f.write("".join(line + "\r\n" for line in lines).encode("ascii"))
    box = Dosbox(directory, programs, ["CALL OPTIONS.BAT"])  # AUTOEXEC goes on after it
    status = box.wait_for_end()
    box.stop()
    if status is None:
        return [f"DOSBox did not end in {WAIT:.0f} s"]

    def read(name):
        path = os.path.join(directory, name)
        return open(path, "rb").read() if os.path.exists(path) else None

    problems = []
    for i, (args, stdin, want, want_status) in enumerate(OPTIONS):
        name = f"HILPERI {args}" + (f" < {stdin.strip()!r}" if stdin else "")
        got = read(f"O{i}.TXT") or b""
        if not (want(got) if callable(want) else got == want):
            problems.append(f"{name}: standard output {got[:80]!r}")
        got_status = (read(f"S{i}.TXT") or b"").count(b"\n")
        if got_status != want_status:
            problems.append(f"{name}: errorlevel {got_status}, not {want_status}")
    for i, (args, rows) in enumerate(SCREENS):
        dump = read(f"D{i}.DMP")
        if dump is None or len(dump) != DUMP_SIZE:
            problems.append(f"HILPERIT {args}: no screen dump")
            continue
        mode, cells = dump[6], dump[8:]
        text = [bytes(cells[r * 160:(r + 1) * 160:2]).decode("cp437").rstrip() for r in range(25)]
        if mode != COLOUR_TEXT_MODE or set(cells[1::2]) != {DOS_GREY} or text[:len(rows)] != rows:
            problems.append(f"HILPERIT {args}: mode {mode}, attributes {sorted(set(cells[1::2]))},"
                            f" the screen:\n" + "\n".join(f"  |{row}" for row in text))
    return problems


def run_redirected(programs, screen_dump, model_word, directory):
    """HILPERI < KEYS.TXT > SIVUT.TXT, the word the first line, a CR LF file as DOS editors write
    them: SIVUT.TXT is the model's standard output, in code page 437 with CR LF."""
    problems = []
    for word, model_word_, keys in (("", "", "aQ1b*"), (WORD, model_word, "Ak*")):
        if word == "" and keys.startswith("A") or (keys.startswith("A") and not WORD):
            continue
        typed = "".join(f"{k}\n" for k in keys)
        want = subprocess.run([screen_dump, "--no-console", "--input",
                               escaped(model_word_ + "\n" + typed)],
                              capture_output=True, stdin=subprocess.DEVNULL, check=True,
                              timeout=60).stdout
        run_dir = os.path.join(directory, f"run{len(problems)}{keys}")
        os.makedirs(run_dir)
        with open(os.path.join(run_dir, "KEYS.TXT"), "wb") as f:
            f.write((word + "\n" + typed).replace("\n", "\r\n").encode("cp437"))
        box = Dosbox(run_dir, programs[1:2], ["HILPERI.EXE < KEYS.TXT > SIVUT.TXT"])
        status = box.wait_for_end()
        box.stop()
        if status is None:
            problems.append(f"{keys}: DOSBox did not end in {WAIT:.0f} s")
            continue
        with open(os.path.join(run_dir, "SIVUT.TXT"), "rb") as f:
            got = f.read()
        if got != to_dos_text(want):
            at = next((i for i, (a, b) in enumerate(zip(got, to_dos_text(want))) if a != b),
                      min(len(got), len(want)))
            problems.append(f"{keys}: SIVUT.TXT differs from the model at byte {at}: "
                            f"{got[at - 20:at + 20]!r}")
    return problems


def tone_heard(path):
    """True when the capture holds a stretch of sound, not silence."""
    with wave.open(path) as w:
        frames = w.readframes(w.getnframes())
        width = w.getsampwidth()
    if width != 2:
        return False
    samples = struct.unpack(f"<{len(frames) // 2}h", frames)
    return sum(1 for s in samples if abs(s) > 2000) > 500


def run_bell(programs, directory):
    """A refusal rings the bell: the PC speaker's tone is in DOSBox's capture of its sound."""
    with dosbox_on_screen(directory, programs[0], ["HILPERIT.EXE"]) as box:
        past_the_empty_word(box)
        box.xdotool("key", "ctrl+F6")  # DOSBox starts recording its sound
        box.type("1\r")
        box.wait_for_dump(3, "the refusal")
        box.xdotool("key", "ctrl+F6")
        time.sleep(0.5)
    captures = os.path.join(directory, "captures")
    waves = [os.path.join(captures, n) for n in os.listdir(captures) if n.endswith(".wav")]
    if not waves:
        return "DOSBox captured no sound"
    return None if any(tone_heard(w) for w in waves) else "the capture is silent: no bell"


def run_ctrl_c(programs, directory):
    """Ctrl-C while a line is typed ends the run at once: DOSBox, told to exit after the
    program, ends by itself, and no farewell was drawn."""
    with dosbox_on_screen(directory, programs[0], ["HILPERIT.EXE"]) as box:
        past_the_empty_word(box)
        box.type("ab\x03")
        if box.wait_for_end() is None:
            return "the program went on after Ctrl-C"
        text = bytes(box.dump()[3][0::2]).decode("cp437")
        return "the farewell was drawn after Ctrl-C" if "Kiitokset" in text or "Lue my" in text \
            else None


def main():
    if not all(shutil.which(tool) for tool in ("dosbox", "Xvfb", "xdotool")):
        print("dos_test: skipped, needs dosbox, Xvfb and xdotool")
        return SKIPPED
    test_program, program, screen_dump, model_word_file = sys.argv[1:5]
    with open(model_word_file) as f:
        model_word = f.read().strip()
    programs = [test_program, program]
    failures = 0
    with tempfile.TemporaryDirectory() as root, \
            concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        jobs = {}
        for i, case in enumerate(CASES):
            if case.unlocks and not (WORD and model_word):
                print(f"skip  {case.name}: no unlock word for the DOS build or the model")
                continue
            directory = os.path.join(root, f"case{i}")
            jobs[case.name] = pool.submit(run_case, programs, screen_dump, model_word, case,
                                          directory)
        jobs["redirected run"] = pool.submit(
            lambda: "\n".join(run_redirected(programs, screen_dump, model_word,
                                             os.path.join(root, "redirected"))) or None)
        jobs["options"] = pool.submit(
            lambda: "\n".join(run_options(programs, os.path.join(root, "options"))) or None)
        jobs["bell"] = pool.submit(run_bell, programs, os.path.join(root, "bell"))
        jobs["Ctrl-C at the read loop"] = pool.submit(run_ctrl_c, programs,
                                                      os.path.join(root, "ctrl_c"))
        for name, job in jobs.items():
            try:
                problem = job.result()
            except Exception as error:  # a time limit, a tool that failed
                problem = f"{type(error).__name__}: {error}"
            print(("ok    " if problem is None else "FAIL  ") + name)
            if problem is not None:
                print("  " + problem)
                failures += 1
    print(f"{len(jobs) - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
