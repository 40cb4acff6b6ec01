#!/usr/bin/env python3
"""Every spoonerism on page Z swaps into real Finnish words.

    spoonerism_test.py PAGE

The page is a heading up to the first colon, then phrases separated by commas, the last one ended
by a full stop. The reader swaps the first two words of each phrase: the beginnings up to and
including the first vowel change places, the vowel length stays where it was, and the rest of each
word follows the harmony of its new first vowel (with e or i there, either harmony will do).

Every word of every phrase, and of at least one reading of its swap, must be one that Voikko
accepts, or for a swap one listed in viewer/pages/sanasto.txt under "# Z swapped" (colloquial words
Voikko lacks; each listed word must be one that a swap of the page gives and Voikko rejects); no base form may stand more than twice among the swapped words, nor among the phrases as
written, so that the page does not lean on a few words. The swap rule itself is checked against
known swaps first; without Voikko (Debian: python3-libvoikko, voikko-fi) the page is skipped.
"""

import collections
import pathlib
import sys
import unittest

import page_files
import spelling_test

SKIPPED = 77
MOST_PER_BASE_FORM = 2

VOWELS = "aeiouyäö"
BACK, FRONT = "aou", "äöy"
TO_BACK = str.maketrans("äöy", "aou")
TO_FRONT = str.maketrans("aou", "äöy")
# The opening diphthongs ie, uo and yö keep their shape under a new first vowel: vuori -> pieri.
DIPHTHONG_END = {"i": "e", "u": "o", "y": "ö"}


def split(word):
    """(onset, first vowel, its length, rest) of a lower-case word."""
    for i, letter in enumerate(word):
        if letter in VOWELS:
            length = 2 if word[i + 1 : i + 2] == letter else 1
            return word[:i], letter, length, word[i + length :]
    raise ValueError(f"{word!r} has no vowel")


def rests_in_harmony(rest, vowel):
    if vowel in BACK:
        return [rest.translate(TO_BACK)]
    if vowel in FRONT:
        return [rest.translate(TO_FRONT)]
    return list(dict.fromkeys([rest, rest.translate(TO_BACK), rest.translate(TO_FRONT)]))


def receive(word, head):
    """The readings of `word` with the onset and first vowel of `head` in front of its rest."""
    _, old_vowel, length, rest = word
    onset, vowel = head[0], head[1]
    readings = []
    for tail in rests_in_harmony(rest, vowel):
        if length == 1 and tail[:1] in DIPHTHONG_END.values() and old_vowel + tail[0] in (
            "ie", "uo", "yö"
        ):
            tail = DIPHTHONG_END.get(vowel, tail[0]) + tail[1:]
        readings.append(onset + vowel * length + tail)
    return readings


def swap(first, second):
    """Every reading of the swapped pair, as (new first word, new second word)."""
    a, b = split(first.lower()), split(second.lower())
    if a[:2] == b[:2]:
        raise ValueError(f"{first} {second}: both begin alike")
    return [(x, y) for x in receive(a, b) for y in receive(b, a)]


def phrases_of(page):
    heading, colon, body = page.partition(":")
    if not colon or not body.rstrip().endswith("."):
        raise ValueError("the page is a heading, a colon and phrases ended by a full stop")
    return [p.strip() for p in " ".join(body.split()).removesuffix(".").split(",")]


def as_written(word, model):
    return word.capitalize() if model[0].isupper() else word


class SwapRule(unittest.TestCase):
    def test_known_swaps(self):
        cases = [
            ("pulu kaadu", "kalu puudu"),  # the length stays with its place
            ("kuuma lasi", "laama kusi"),
            ("halli paukkuu", "palli haukkuu"),
            ("kana mustui", "muna kastui"),  # harmony follows the new first vowel
            ("seppä läksi", "läppä seksi"),
            ("käpy hävisi", "häpy kävisi"),
            ("kauhea pöly", "pöyheä kalu"),
            ("Antti pelasti", "pentti alasti"),  # a word that begins with its vowel
            ("kuiva lasi", "laiva kusi"),  # only the first vowel of a diphthong moves
            ("pieni vuori", "vuoni pieri"),  # ie and uo keep their shape
        ]
        for phrase, expected in cases:
            with self.subTest(phrase):
                self.assertEqual(" ".join(swap(*phrase.split())[0]), expected)

    def test_e_and_i_leave_the_harmony_open(self):
        self.assertEqual(swap("Essi", "tilaa"), [("tissi", "elaa"), ("tissi", "elää")])
        self.assertEqual(swap("kissa", "piristää")[0], ("pissa", "kiristää"))
        self.assertIn(("kiimä", "pihisee"), swap("piimä", "kihisee"))

    def test_a_swap_needs_two_different_beginnings(self):
        for pair in [("kala", "kasa"), ("tsk", "tsk"), ("Kalle", "kaatui")]:
            with self.subTest(pair), self.assertRaises(ValueError):
                swap(*pair)

    def test_phrases_of_a_page(self):
        page = "OTSIKKO - lue: pulu kaadu,\nkuuma lasi kädessä, Hanna\npakkaa."
        self.assertEqual(phrases_of(page), ["pulu kaadu", "kuuma lasi kädessä", "Hanna pakkaa"])


class PageZ(unittest.TestCase):
    page_path = None
    voikko = None
    swap_words = set()

    def setUp(self):
        if self.voikko is None:
            self.skipTest("Voikko is missing (Debian: python3-libvoikko, voikko-fi)")
        with open(self.page_path, encoding="utf-8") as page:
            self.phrases = phrases_of(page.read())

    def words(self, phrase):
        return phrase.split()

    def base_forms(self, word):
        forms = {a["BASEFORM"].lower() for a in self.voikko.analyze(word) if "BASEFORM" in a}
        return forms or {word.lower()}

    def is_swap_word(self, word):
        return self.voikko.spell(word) or word.lower() in self.swap_words

    def swapped(self, phrase):
        """The first reading of the phrase's swap whose two words Voikko accepts, or None."""
        words = self.words(phrase)
        for pair in swap(words[0], words[1]):
            written = [as_written(w, m) for w, m in zip(pair, words)]
            if all(self.is_swap_word(w) for w in written):
                return written
        return None

    def test_every_phrase_is_two_words_or_more(self):
        for phrase in self.phrases:
            self.assertGreaterEqual(len(self.words(phrase)), 2, phrase)

    def test_every_word_as_written_is_finnish(self):
        unknown = [w for p in self.phrases for w in self.words(p) if not self.voikko.spell(w)]
        self.assertEqual(unknown, [])

    def test_every_swap_gives_finnish_words(self):
        failed = [p for p in self.phrases if self.swapped(p) is None]
        self.assertEqual(failed, [], "no reading of these swaps is Finnish")

    def assert_spread(self, word_lists, what):
        counts = collections.Counter()
        for words in word_lists:
            for word in words:
                counts.update(self.base_forms(word))
        crowded = {form: n for form, n in counts.items() if n > MOST_PER_BASE_FORM}
        self.assertEqual(crowded, {}, what)

    def test_listed_swap_words_are_needed(self):
        given = {w.lower() for p in self.phrases for w in self.swapped(p) or []}
        for word in sorted(self.swap_words):
            with self.subTest(word):
                self.assertFalse(self.voikko.spell(word), "Voikko knows it: drop it from the list")
                self.assertTrue(word in given, "no swap of the page gives it: drop it from the list")

    def test_no_swapped_word_crowds_the_page(self):
        self.assert_spread((self.swapped(p) or [] for p in self.phrases), "swapped words")

    def test_no_word_as_written_crowds_the_page(self):
        self.assert_spread((self.words(p) for p in self.phrases), "words as written")


def main():
    PageZ.page_path = sys.argv[1]
    allowlist = pathlib.Path(sys.argv[1]).resolve().parents[1] / "sanasto.txt"
    allowed, _ = spelling_test.read_allowlist(allowlist)
    PageZ.swap_words = {w.lower() for w in allowed[spelling_test.SWAPPED]}
    PageZ.voikko, error = page_files.open_voikko()
    if PageZ.voikko is None:
        print(f"Voikko is missing ({error}): page Z is not checked")
    result = unittest.main(argv=sys.argv[:1], exit=False, verbosity=2).result
    if not result.wasSuccessful():
        return 1
    return 0 if PageZ.voikko else SKIPPED


if __name__ == "__main__":
    sys.exit(main())
