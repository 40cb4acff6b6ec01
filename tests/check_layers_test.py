#!/usr/bin/env python3
"""tools/check-layers on small trees of its own: each case's files, and the faults it must name.

    check_layers_test.py CHECK_LAYERS
"""

import pathlib
import subprocess
import sys
import tempfile

EDITIONS = "set(hilperikkola_editions\n  unix gcrypt\n  web web)\n"

# (what, the files of the tree besides the top CMakeLists.txt, the faults named, one a line)
CASES = [
    ("layers in order", {"console/screen.hpp": "", "viewer/flow.cpp": '#include "console/screen.hpp"',
                         "unix/main.cpp": '#include "viewer/flow.hpp"'}, []),
    ("the viewer includes an edition", {"viewer/flow.cpp": '#include "unix/restore.hpp"'},
     ["viewer/flow.cpp:1: viewer/ includes unix/restore.hpp"]),
    ("the console includes the viewer", {"console/console.cpp": '\n#include "viewer/tekstit.hpp"'},
     ["console/console.cpp:2: console/ includes viewer/tekstit.hpp"]),
    ("the pages include the flow", {"viewer/pages/sivut.cpp": '#include "viewer/flow.hpp"'},
     ["viewer/pages/sivut.cpp:1: viewer/pages/ includes viewer/flow.hpp"]),
    ("a build file names an edition's folder",
     {"crypto/CMakeLists.txt": "add_library(x ${PROJECT_SOURCE_DIR}/web/x.cpp)"},
     ["crypto/CMakeLists.txt:1: names web/"]),
    ("a generated file may be included by name", {"viewer/pages/sivut.cpp": '#include "sivut_data.inc"'},
     []),
]


def main():
    check = sys.argv[1]
    failures = 0
    for what, files, faults in CASES:
        with tempfile.TemporaryDirectory() as root:
            tree = pathlib.Path(root)
            (tree / "CMakeLists.txt").write_text(EDITIONS)
            for name, text in files.items():
                (tree / name).parent.mkdir(parents=True, exist_ok=True)
                (tree / name).write_text(text + "\n")
            run = subprocess.run([sys.executable, check, root], capture_output=True, text=True)
            named = run.stdout.splitlines()[:-1]
            if named != faults or run.returncode != (1 if faults else 0):
                failures += 1
                print(f"FAIL  {what}: status {run.returncode}, named {named}, wanted {faults}")
            else:
                print(f"ok    {what}")
    print(f"{len(CASES) - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
