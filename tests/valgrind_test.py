#!/usr/bin/env python3
"""The real program under valgrind's memcheck, with redirected input and no terminal.

    valgrind_test.py VALGRIND SETSID PROGRAM

Each session gives the unlock word's line and then keys on standard input, in a new session
(setsid -w) so that there is no /dev/tty and the program reads its keys from standard input. A
session passes when the program ends with 0, memcheck reports no error and no leaked block, and the
run reached the level the word opens. The build's unlock word comes from the environment variable
HILPERIKKOLA_TEST_WORD; without it the sessions of the unlocked level are skipped.
"""

import subprocess
import sys
import tempfile

import screen_markers
from screen_markers import FAREWELL, LOCKED, UNLOCKED

WORD = screen_markers.WORD.encode()

SESSIONS = [
    # name, standard input, what the output must hold
    ("locked", b"\naBq 1*", LOCKED),
    ("unlocked", WORD + b"\naBq 1*", UNLOCKED),
    ("end of input without the stop key", WORD + "\nZ\nä€\n".encode(), FAREWELL),
    ("word longer than the prompt takes", (WORD or b"kissa") * 3 + b"\nk*", LOCKED),
]


def run(valgrind, setsid, program, name, stdin, expected):
    with tempfile.NamedTemporaryFile(prefix="memcheck-", suffix=".log") as log:
        command = [setsid, "-w", valgrind, "--error-exitcode=1", "--leak-check=full",
                   "--errors-for-leak-kinds=definite,indirect", f"--log-file={log.name}", program]
        result = subprocess.run(command, input=stdin, capture_output=True, timeout=300)
        report = open(log.name, encoding="utf-8", errors="replace").read()
    output = result.stdout.decode("utf-8", errors="replace")
    problems = []
    if result.returncode != 0:
        problems.append(f"exit status {result.returncode}")
    if "ERROR SUMMARY: 0 errors" not in report:
        problems.append("memcheck found errors")
    if expected not in output:
        problems.append(f"the output lacks {expected!r}")
    if problems:
        print(f"FAIL  {name}: {', '.join(problems)}\n{report}")
        return False
    print(f"ok    {name}")
    return True


def main():
    valgrind, setsid, program = sys.argv[1:4]
    results = []
    for name, stdin, expected in SESSIONS:
        if not WORD and "Pieleen" not in expected:
            print(f"skip  {name}: no HILPERIKKOLA_TEST_WORD, the build's unlock word")
            continue
        results.append(run(valgrind, setsid, program, name, stdin, expected))
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main())
