#!/usr/bin/env python3
"""Checks one manual page as its readers will see it: groff and man format it without a word on
standard error, man's text fits 80 columns, and lexgrog finds the NAME line that whatis shows."""

import argparse
import os
import subprocess
import sys


def run(argv, env=None):
    done = subprocess.run(argv, capture_output=True, env=env, timeout=60)
    return (done.returncode, done.stdout.decode("utf-8", "replace"),
            done.stderr.decode("utf-8", "replace"))


def complaint(what, status, stderr, output=""):
    """What went wrong with one command, or None when it ran clean."""
    if status == 0 and stderr == "":
        return None
    return f"{what}: exit status {status}\n{output}{stderr}"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("page")
    parser.add_argument("--groff", required=True)
    parser.add_argument("--man")
    parser.add_argument("--lexgrog")
    args = parser.parse_args()

    problems = []
    # -k reads the page as the UTF-8 its coding line names; -ww turns on every warning.
    status, _, stderr = run([args.groff, "-k", "-ww", "-z", "-mandoc", args.page])
    problems.append(complaint("groff -k -ww -z -mandoc", status, stderr))

    if args.man:
        # A fixed width and a UTF-8 locale, no pager; no seccomp, which some containers refuse.
        env = dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="80", MAN_DISABLE_SECCOMP="1",
                   MANPAGER="cat", PAGER="cat")
        env.pop("MANOPT", None)
        status, text, stderr = run([args.man, "--warnings=w", "-l", args.page], env)
        problems.append(complaint("man --warnings=w -l", status, stderr))
        for number, line in enumerate(text.splitlines(), 1):
            if len(line) > 80:
                problems.append(f"man -l: line {number} is {len(line)} columns: {line}")

    if args.lexgrog:
        status, text, stderr = run([args.lexgrog, args.page])
        problems.append(complaint("lexgrog (no NAME line for whatis)", status, stderr, text))

    problems = [p for p in problems if p]
    for problem in problems:
        print(f"{args.page}: {problem}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
