"""The texts the tests look for on the program's screens (UTF-8, as the program writes them),
and the build's unlock word, shared by the scripts that run the real program."""

import os

SKIPPED = 77  # the exit status by which CTest counts a script as skipped

WORD = os.environ.get("HILPERIKKOLA_TEST_WORD", "")  # the build's unlock word; "" without one

# The texts that close each screen the program waits at.
PROMPT = "ANNA SALASANA"
BOX = "Kirjoita"  # the key hint under the box, after the unlock word
KEHOTE = "Anna toinen kirjain"  # the prompt under a page or a refusal
REFUSAL = "Erikoismerkki"
FAREWELL = "lopetetaan"
LOCKED = "Pieleen meni, otan osaa."
UNLOCKED = "JEP! Salasana on oikea!"
CLEAR = "\x1b[2J"
# What the program sends when it gives the terminal back: default colours, the cursor shown, and
# the whole screen as the scroll region, with the cursor saved and restored around that.
RESET = b"\x1b[0m\x1b[?25h\x1b7\x1b[r\x1b8"
BOX_END = "Kirjoita  *  merkki  kun lopetat."  # the key hint under the locked or unlocked box
FAREWELL_END = "Paina jotain näppäintä, lopetetaan ohjelma."
