#!/usr/bin/env python3
"""Every dialogue page keeps the one dialogue convention of viewer/pages/STYLE.md, as far as a
machine can tell it from the punctuation:

- quote: no single quotes; an apostrophe inside a word ("vaa'an") is a letter, not a quote.
- form: a hyphen that starts a turn is a hyphen and one space, then the speech: "- Tule".
- place: a turn starts at the start of a line, after the colon of narration (": - "), after the
  comma of an inserted tag (", - ") or after a riddle's question ("? - "). After a full stop it
  would be a new speaker on the same line, or the same speaker after a tag that ended the turn
  ("äiti sanoi. - ja heti"); after any other sign it reads as a dash that STYLE.md does not use.
- speaker: a "? - " inside a turn is a second speaker on the turn's line; it is a riddle's answer
  only where no turn is under way.
- tag: ", - " continues a turn, so a turn must be under way.
- answer: a riddle's question (a line outside a turn that opens with a question word) is answered
  after "? - " on the line of its question mark, or on the next line after "- ".
- colon: narration that introduces speech ends in a colon and the speech follows on the same line,
  never on the next.
- pairs: double quotes come in pairs within a joke (a paragraph between empty lines).

A turn is under way from its hyphen to the end of its line, and on the next line too when its line
breaks inside a sentence; after a line that ends a sentence the next line may be narration or the
next riddle, so it starts outside a turn. The rules are first run over a table of good and bad lines.
Page Z is a list of spoonerisms under a heading with a dash, not dialogue, and is left out.

    dialogue_test.py PAGES_DIR
"""

import pathlib
import re
import sys

import page_files

# Where a free-standing hyphen may start a turn: what precedes it on its line.
TURN_STARTS = {"": "line", ": ": "colon", ", ": "tag", "? ": "question"}
SENTENCE_END = re.compile(r'[.!?]"?$')
QUESTION_WORD = re.compile(
    r"(Mi(kä|tä|ksi|hin|ssä|stä|ten|llä|lle|ltä|nkä|lloin|llainen|ka)|Ku(ka|mpi|inka)"
    r"|Ke(tä|nen|lle|ltä)|Montako|Paljonko)[ ,]"
)


def free_hyphens(line):
    """The hyphens that stand apart from a word: at the line's start or after a space."""
    for match in re.finditer("-", line):
        at = match.start()
        if at == 0 or line[at - 1] == " ":
            yield at


def check_line(line, in_turn):
    """The faults of one line, and whether a turn is under way at its end."""
    faults = []
    for at in re.finditer("'", line):
        i = at.start()
        if not (line[i - 1 : i].isalpha() and line[i + 1 : i + 2].isalpha()):
            faults.append(("quote", "a single quote; quote written words with double quotes"))
    for at in free_hyphens(line):
        after = line[at + 1 : at + 3]
        if len(after) < 2 or after[0] != " " or after[1] == " ":
            faults.append(("form", 'a turn starts with "- " and its speech on the same line'))
            continue
        before = line[max(0, at - 2) : at]
        place = TURN_STARTS.get(before)
        if place is None:
            if before == ". ":
                faults.append(("place", 'a hyphen after a full stop: a new speaker takes a new '
                               'line, the same speaker goes on after ", - "'))
            else:
                faults.append(("place", f'a hyphen after "{before.strip()}": a turn starts at '
                               'the line\'s start, after ": ", ", " or a riddle\'s "? "'))
        elif place == "question" and in_turn:
            faults.append(("speaker", 'a second speaker on the line: a new speaker takes a '
                           'new line (a riddle\'s question stands without a hyphen)'))
        elif place == "tag" and not in_turn:
            faults.append(("tag", '", - " continues a turn, but no turn is under way; '
                           'narration that introduces speech ends in ": "'))
        in_turn = True
    return faults, in_turn and not SENTENCE_END.search(line)


def riddle_answered(lines, start):
    """Whether the sentence that opens lines[start] with a question word, if it is a question, has
    its answer after a hyphen."""
    for number in range(start, len(lines)):
        line = lines[number]
        end = re.search(r"[.!?]", line)
        if not line or end and end.group() != "?":
            return True
        if end:
            mark = end.start()
            if mark == len(line) - 1:
                return lines[number + 1 : number + 2] != [] and lines[number + 1].startswith("- ")
            return line.startswith("? - ", mark)
    return True


def check_text(text):
    """(line number, rule, message) for every fault of a page's text."""
    faults = []
    lines = text.split("\n")
    in_turn = False
    quotes, paragraph_start = 0, 1
    for number, line in enumerate(lines, 1):
        if not line:
            if quotes % 2:
                faults.append((paragraph_start, "pairs", "a double quote without its pair"))
            in_turn, quotes, paragraph_start = False, 0, number + 1
            continue
        if not in_turn and QUESTION_WORD.match(line) and not riddle_answered(lines, number - 1):
            faults.append((number, "answer", 'a riddle\'s answer follows its question after "- "'))
        line_faults, in_turn = check_line(line, in_turn)
        faults += [(number, rule, message) for rule, message in line_faults]
        quotes += line.count('"')
        if line.endswith(":") and lines[number : number + 1] and lines[number].startswith("- "):
            faults.append((number, "colon", "the speech follows its colon on the same line"))
    if quotes % 2:
        faults.append((paragraph_start, "pairs", "a double quote without its pair"))
    return faults


# Each text with the rules it breaks, the good ones with none.
FIXTURE = [
    ("- Joko ollaan perillä?\n- Ei vielä, isä sanoi.", []),
    ("Mikä kala rikkoo ikkunoita? - Särki.", []),
    ("Miksi aasi istuu aina takarivissä? - Sillä on niin pitkät\nkorvat.", []),
    ("Mikä on kaikkein\npisin sana? - Välitunti.", []),
    ("Opettaja kysyi: - Kuka tietää?", []),
    ("- Tule tänne, äiti sanoi, - ja heti.", []),
    ("- Tule nyt\ntänne, äiti sanoi, - ja heti.", []),
    ("- Tuletko? äiti kysyi.\nMiksi kana ylitti tien? - Se halusi toiselle puolelle.", []),
    ('Kyltissä luki: "Älkää ruokkiko eläimiä."', []),
    ('Lapussa luki: "Maito on\nloppu." Isä osti kaljaa.', []),
    ("Vaa'an lukema pelotti. Linja-auto ja kuorma- ja pakettiautot.", []),
    ("Totta se on:\nhän astuu varpaille.", []),
    ("78-vuotias Aino kysyi: - Miksi?", []),
    ("Isä sanoi: 'Tule tänne.'", ["quote", "quote"]),
    ("-Joko ollaan perillä?", ["form"]),
    ("Opettaja kysyi: -Kuka tietää?", ["form"]),
    ("Opettaja kysyi: -\n- Kuka tietää?", ["form"]),
    ("-  Joko ollaan perillä?", ["form"]),
    ("- Tule tänne, äiti sanoi. - Ja heti.", ["place"]),
    ("- Tuletko? äiti kysyi. - En tule.", ["place"]),
    ("Isä nousi. - Lähdetään.", ["place"]),
    ("- Apua! - Mitä nyt?", ["place"]),
    ("Sata - kaksisataa.", ["place"]),
    ("- Tuletko? - En tule.", ["speaker"]),
    ("Opettaja kysyi: - Mikä kala rikkoo ikkunoita? - Särki.", ["speaker"]),
    ("- Tuletko huomenna\nkouluun? - En tule.", ["speaker"]),
    ("Isä mietti hetken, - no, mennään.", ["tag"]),
    ("Opettaja kysyi:\n- Kuka tietää?", ["colon"]),
    ("Mikä kala rikkoo ikkunoita? Särki.", ["answer"]),
    ("Miksi aasi istuu aina\ntakarivissä?\nSillä on pitkät korvat.", ["answer"]),
    ("Mitä aasi vastaa, kun siltä kysyy kuulumisia?\n- Kiitos, hyvin.", []),
    ("- Kuka tietää? Minä tiedän.\nMitään ei kuulunut. Mikä hiljaisuus.", []),
    ("Mikä hiljaisuus! Kukaan ei kysynyt mitään? Ei.", []),
    ('Lapussa luki: "Maito on loppu.\n\nIsä osti kaljaa."', ["pairs", "pairs"]),
]


def check_fixture():
    errors = []
    for text, expected in FIXTURE:
        found = [rule for _, rule, _ in check_text(text)]
        if found != expected:
            errors.append(f"fixture {text!r}: found {found}, expected {expected}")
    return errors


def main():
    pages_dir = pathlib.Path(sys.argv[1])
    errors = check_fixture()
    pages = page_files.pages(pages_dir, leave_out={"Z"})
    if len(pages) != page_files.PAGE_COUNT - 1:
        errors.append(f"{len(pages)} dialogue pages found in {pages_dir}, "
                      f"not {page_files.PAGE_COUNT - 1}")
    for page in pages:
        text = page.read_text(encoding="utf-8").removesuffix("\n")
        for number, rule, message in check_text(text):
            errors.append(f"{page_files.where(page, number)}: {rule}: {message}")
    for error in errors:
        print(error)
    if errors:
        print(f"{len(errors)} breaks of the dialogue convention (viewer/pages/STYLE.md)")
        return 1
    print(f"{len(pages)} pages keep the dialogue convention")
    return 0


if __name__ == "__main__":
    sys.exit(main())
