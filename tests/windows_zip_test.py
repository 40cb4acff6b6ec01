#!/usr/bin/env python3
"""The Windows ZIP as a player gets it, packed afresh by CPack into a folder of its own: exactly
the program and the two texts, the texts as Notepad reads them (UTF-8 with a byte order mark, CRLF,
no line over 80 columns, plain text rather than Markdown), and the program with its icon and the
build's version in its resources.

    windows_zip_test.py CPACK CPACK_CONFIG VERSION WRESTOOL ICOTOOL
"""

import os
import re
import struct
import subprocess
import sys
import tempfile
import zipfile

TEXTS = ["LUEMINUT.TXT", "LICENSE.txt"]
PROGRAM = "hilperikkola.exe"
# What the Markdown of the developers' README looks like, line by line.
MARKDOWN = [
    ("a heading", re.compile(r"^#{1,6} ")),
    ("a heading's underline", re.compile(r"^(=+|-{3,})$")),
    ("code", re.compile(r"`")),
    ("emphasis", re.compile(r"\*\*|__")),
    ("a link or picture", re.compile(r"\]\(")),
    ("a table row", re.compile(r"^\|")),
    ("an HTML tag", re.compile(r"<[a-zA-Z/]")),
]
BYTE_ORDER_MARK = b"\xef\xbb\xbf"
FIXED_FILE_INFO = struct.pack("<I", 0xFEEF04BD)
# The smallest icon Explorer shows (its lists) and the largest (its tiles).
ICON_SIZES = {16, 256}


def text_problems(name, data):
    if not data.startswith(BYTE_ORDER_MARK):
        return [f"{name}: no byte order mark"]
    try:
        text = data[len(BYTE_ORDER_MARK):].decode("utf-8")
    except UnicodeDecodeError as error:
        return [f"{name}: not UTF-8: {error}"]
    if not text.endswith("\r\n"):
        return [f"{name}: the last line has no CRLF"]
    problems = []
    for number, line in enumerate(text[:-2].split("\r\n"), start=1):
        if "\r" in line or "\n" in line:
            problems.append(f"{name}:{number}: a line end other than CRLF")
        if len(line) > 80:
            problems.append(f"{name}:{number}: {len(line)} columns")
        if name == "LUEMINUT.TXT":
            problems += [f"{name}:{number}: Markdown, {what}: {line}"
                         for what, pattern in MARKDOWN if pattern.search(line)]
    return problems


def string_value(resource, key):
    """The value of KEY in a version resource's string table: after the key and its null, at the
    next 32-bit boundary, up to a null."""
    at = resource.find((key + "\0").encode("utf-16-le"))
    if at < 0:
        return None
    start = at + 2 * (len(key) + 1)
    start += -start % 4
    end = start
    while resource[end:end + 2] not in (b"\0\0", b""):
        end += 2
    return resource[start:end].decode("utf-16-le")


def resource_problems(program, version, wrestool, icotool):
    def extract(*how):
        return subprocess.run([wrestool, "-x", *how, program], capture_output=True,
                              check=True).stdout

    problems = []
    icon = extract("--type=14")  # the group icon, written out as an .ico file
    if not icon:
        problems.append("the program has no icon")
    else:
        with tempfile.NamedTemporaryFile(suffix=".ico") as file:
            file.write(icon)
            file.flush()
            listing = subprocess.run([icotool, "-l", file.name], capture_output=True, text=True,
                                     check=True).stdout
        sizes = {int(width) for width in re.findall(r"--width=(\d+)", listing)}
        if not ICON_SIZES <= sizes:
            problems.append(f"the icon has the sizes {sorted(sizes)}, not {sorted(ICON_SIZES)}")

    resource = extract("--raw", "--type=16")
    at = resource.find(FIXED_FILE_INFO)
    if at < 0:
        return problems + ["the program has no version information"]
    numbers = [int(part) for part in version.split(".")]
    numbers += [0] * (4 - len(numbers))
    want = ((numbers[0] << 16) | numbers[1], (numbers[2] << 16) | numbers[3])
    file_version = struct.unpack_from("<II", resource, at + 8)
    product_version = struct.unpack_from("<II", resource, at + 16)
    for what, got in (("file", file_version), ("product", product_version)):
        if got != want:
            problems.append(f"the {what} version is {got}, not {want} ({version})")
    for key in ("FileVersion", "ProductVersion"):
        value = string_value(resource, key)
        if value != version:
            problems.append(f"{key} is {value!r}, not {version!r}")
    if string_value(resource, "OriginalFilename") != PROGRAM:
        problems.append(f"OriginalFilename is not {PROGRAM}")
    return problems


def main():
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    cpack, config, version, wrestool, icotool = sys.argv[1:]
    with tempfile.TemporaryDirectory() as directory:
        subprocess.run([cpack, "--config", config, "-B", directory], capture_output=True,
                       check=True)
        zips = [name for name in os.listdir(directory) if name.endswith(".zip")]
        if len(zips) != 1:
            print(f"CPack made {zips}, not one ZIP")
            return 1
        with zipfile.ZipFile(os.path.join(directory, zips[0])) as archive:
            names = archive.namelist()
            top = os.path.commonpath(names)
            files = sorted(os.path.relpath(name, top) for name in names)
            print(f"{zips[0]}: {', '.join(files)}")
            if files != sorted([PROGRAM] + TEXTS):
                print(f"the ZIP holds {files}")
                return 1
            problems = []
            for name in TEXTS:
                problems += text_problems(name, archive.read(f"{top}/{name}"))
            program = os.path.join(directory, PROGRAM)
            with open(program, "wb") as file:
                file.write(archive.read(f"{top}/{PROGRAM}"))
            problems += resource_problems(program, version, wrestool, icotool)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
