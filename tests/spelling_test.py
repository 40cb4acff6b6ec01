#!/usr/bin/python3
"""Every word of every page is good Finnish: Voikko accepts it, or it stands in the allowlist
viewer/pages/sanasto.txt under the heading of its page's half ("# a-z", "# A-Y", "# Z"), with the
reason it is there (words under "# Z swapped" are the swaps', for spoonerism_test.py). An allowlist entry that no page of its half uses, or that Voikko accepts
anyway, is an error too, so that the list stays short.

    spelling_test.py PAGES_DIR

Exits 77 (skipped) when Voikko's Python binding or its Finnish dictionary is missing
(Debian: python3-libvoikko, voikko-fi).
"""

import pathlib
import re
import sys

import page_files

SKIPPED = 77

HEADINGS = ("a-z", "A-Y", "Z", "Z swapped")
# Words that only the swaps of page Z give, in the reader's head: spoonerism_test.py uses them.
SWAPPED = "Z swapped"

# A word: letters and digits, with hyphens and colons inside it ("linja-autolla", "K:lla").
WORD = re.compile(r"[0-9A-Za-zÅÄÖåäö]+(?:[-:][0-9A-Za-zÅÄÖåäö]+)*")


def half_of(page):
    if page.parent.name == "lower":
        return "a-z"
    return "Z" if page.stem == "Z" else "A-Y"


def read_allowlist(path):
    """The entries of each heading, and the errors in the list's own form."""
    allowed = {heading: set() for heading in HEADINGS}
    errors = []
    heading = None
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        where = f"{path.name}:{number}"
        if line.startswith("#"):
            title = line[1:].strip()
            if title in HEADINGS:
                heading = title
            continue
        if not line.strip():
            continue
        word, hash_sign, reason = line.partition("#")
        word = word.strip()
        if not hash_sign or not reason.strip():
            errors.append(f'{where}: "{word}" has no reason after "#"')
        elif heading is None:
            errors.append(f'{where}: "{word}" stands under no heading')
        elif not WORD.fullmatch(word):
            errors.append(f'{where}: "{word}" is not one word')
        elif word in allowed[heading]:
            errors.append(f'{where}: "{word}" is listed twice')
        else:
            allowed[heading].add(word)
    return allowed, errors


def is_allowed(word, allowed):
    # A word at the start of a sentence may be capitalised; a name is listed capitalised.
    return word in allowed or word[:1].lower() + word[1:] in allowed


def main():
    pages_dir = pathlib.Path(sys.argv[1])
    voikko, error = page_files.open_voikko()
    if voikko is None:
        print(f"skipped: Voikko with a Finnish dictionary is not available ({error})")
        return SKIPPED

    allowed, errors = read_allowlist(pages_dir / "sanasto.txt")
    used = {heading: set() for heading in HEADINGS}
    pages = page_files.pages(pages_dir)
    if len(pages) != page_files.PAGE_COUNT:
        errors.append(f"{len(pages)} pages found in {pages_dir}, not {page_files.PAGE_COUNT}")

    for page in pages:
        half = half_of(page)
        text = page.read_text(encoding="utf-8")
        for number, line in enumerate(text.splitlines(), 1):
            for word in WORD.findall(line):
                if voikko.spell(word):
                    continue
                if is_allowed(word, allowed[half]):
                    used[half].add(word if word in allowed[half] else word[:1].lower() + word[1:])
                else:
                    errors.append(f"{page_files.where(page, number)}: {word}")

    for heading in HEADINGS:
        if heading == SWAPPED:
            continue
        for word in sorted(allowed[heading]):
            if voikko.spell(word):
                errors.append(f'sanasto.txt: "{word}" under "# {heading}" is accepted by Voikko')
            elif word not in used[heading]:
                errors.append(f'sanasto.txt: "{word}" under "# {heading}" is on no page of its half')

    voikko.terminate()
    for error in errors:
        print(error)
    if errors:
        print(f"{len(errors)} spelling errors; fix the word, or list it in sanasto.txt with "
              "its reason")
        return 1
    print(f"{len(pages)} pages spelled right")
    return 0


if __name__ == "__main__":
    sys.exit(main())
