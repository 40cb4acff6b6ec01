#!/usr/bin/env python3
"""The real program's peak memory does not grow with its input.

    memory_test.py PROGRAM

The program runs in a new session, so without a terminal: the unlock word's line and the keys come
from redirected standard input and nothing is drawn. A short session of 10 keys sets the
baseline; a 10 MB line and 100,000 keys must each stay within twice its peak. Most of the baseline
is the unlock word check's working memory, so the two long runs must also stay within a small
margin of it, well under what keeping the 10 MB line would take. The word is a wrong one: the
check refuses an empty word before it sets that memory up.
"""

import os
import sys
import tempfile

MARGIN_KB = 2048
WRONG_WORD = b"ei\n"
from screen_markers import SKIPPED


def ten_keys(out):
    out.write(WRONG_WORD + b"abcdefghi\n*")


def long_line(out):
    # A character that code page 437 lacks, three bytes long: each is a refusal (a cheap key, no
    # page to write), and the sequences straddle the program's reads.
    out.write(WRONG_WORD)
    left = 10_000_000 // 3 + 1
    while left:
        out.write("€".encode() * min(left, 100_000))
        left -= min(left, 100_000)
    out.write(b"\n*")


def many_keys(out):
    out.write(WRONG_WORD)
    out.write(b"".join(bytes([ord("a") + i % 26]) + b"\n" for i in range(50_000)))
    out.write(b"*")


CASES = [("10 keys", ten_keys), ("a 10 MB line", long_line), ("100,000 keys", many_keys)]


def resident_kb():
    with open("/proc/self/statm") as statm:
        return int(statm.read().split()[1]) * os.sysconf("SC_PAGE_SIZE") // 1024


def peak_kb(program, stdin):
    """Runs the program on the file `stdin`: its exit status and peak resident size in KB.

    A child's peak counts what it held before exec, so the program is started by a plain fork
    (not vfork, which would share and count all of ours) while we hold no input in memory.
    """
    pid = os.fork()
    if pid == 0:
        try:
            os.setsid()
            os.dup2(stdin.fileno(), 0)
            null = os.open(os.devnull, os.O_WRONLY)
            os.dup2(null, 1)
            os.dup2(null, 2)
            os.execv(program, [program])
        finally:
            os._exit(127)
    _, status, usage = os.wait4(pid, 0)
    return os.waitstatus_to_exitcode(status), usage.ru_maxrss


def main():
    program = sys.argv[1]
    peaks = {}
    failed = False
    for name, write in CASES:
        with tempfile.TemporaryFile() as stdin:
            write(stdin)
            size = stdin.tell()
            stdin.seek(0)
            ours = resident_kb()
            status, peak = peak_kb(program, stdin)
        peaks[name] = peak
        print(f"{name}: {size:,} bytes of input, peak {peak:,} KB, exit status {status}")
        if peak <= ours:
            print(f"SKIP  the program's peak is not above this script's own {ours:,} KB")
            return SKIPPED
        failed |= status != 0
    baseline = peaks[CASES[0][0]]
    for name, _ in CASES[1:]:
        if peaks[name] > 2 * baseline or peaks[name] > baseline + MARGIN_KB:
            print(f"FAIL  {name}: peak {peaks[name]:,} KB against {baseline:,} KB for 10 keys")
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
