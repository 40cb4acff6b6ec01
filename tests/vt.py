"""Just enough of a terminal for the tests to read back what the program drew: a terminal
emulator fed with the program's bytes (Vt), what part of the model's screen a terminal of a
size shows (view), and the reading of a tmux pane captured with its colours (Pane)."""

import codecs
import re

MODEL_COLUMNS, MODEL_ROWS = 80, 25


CSI = re.compile(r"\x1b\[(\??)([0-9;]*)([@-~])")
UNFINISHED = re.compile(r"\x1b(\[\??[0-9;]*)?\Z")
DEFAULT = None  # the terminal's own colour, as after a reset


class Cell:
    """A character and the colours it is drawn in (SGR codes, or DEFAULT). A blank shows only
    its background."""

    def __init__(self, ch=" ", fg=DEFAULT, bg=DEFAULT, blink=False):
        self.ch, self.fg, self.bg, self.blink = ch, fg, bg, blink

    def look(self):
        if self.ch in " \xa0":
            return (" ", self.bg)
        return (self.ch, self.fg, self.bg, self.blink)


def describe_look(look):
    def name(code):
        return "default" if code is DEFAULT else str(code)
    if len(look) == 2:
        return f"a blank on {name(look[1])}"
    return f"{look[0]!r} in {name(look[1])} on {name(look[2])}" + (", blinking" if look[3] else "")


class Vt:
    """Just enough of an ANSI terminal to read back what the program draws: cursor addressing,
    forward moves, colours, clear, scroll region, carriage return and line feed. Anything
    else, text past the last column and moves off the screen are faults: what a smaller or
    simpler terminal would show as garbage."""

    def __init__(self, columns, rows):
        self.fg = self.bg = DEFAULT
        self.blink = False
        self.faults = []
        self.decoder = codecs.getincrementaldecoder("utf-8")("replace")
        self.unfinished = ""
        self.saved = (0, 0)
        self.resize(columns, rows)

    def resize(self, columns, rows):
        self.columns, self.rows = columns, rows
        self.grid = [[Cell() for _ in range(columns)] for _ in range(rows)]
        self.row, self.col = min(getattr(self, "row", 0), rows - 1), 0
        self.wrap_pending = False
        self.top, self.bottom = 0, rows - 1

    def fault(self, what):
        if len(self.faults) < 5:
            self.faults.append(f"{what} at row {self.row + 1}, column {self.col + 1}")

    def blank_row(self):
        return [Cell(" ", self.fg, self.bg) for _ in range(self.columns)]

    def feed(self, data):
        text = self.unfinished + self.decoder.decode(bytes(data))
        self.unfinished = ""
        i = 0
        while i < len(text):
            ch = text[i]
            if ch == "\x1b":
                m = CSI.match(text, i)
                if m:
                    self.control(*m.groups())
                    i = m.end()
                    continue
                if text[i + 1:i + 2] in ("7", "8"):  # save or restore the cursor
                    if text[i + 1] == "7":
                        self.saved = (self.row, self.col)
                    else:
                        self.row, self.col = self.saved
                        self.wrap_pending = False
                    i += 2
                    continue
                if UNFINISHED.match(text, i):
                    self.unfinished = text[i:]
                    return
                self.fault(f"unknown escape {text[i:i + 6]!r}")
            elif ch == "\r":
                self.col, self.wrap_pending = 0, False
            elif ch == "\n":
                self.line_feed()
            elif ch == "\a":
                pass
            elif ch < " " or ch in "\x7f\ufffd":
                self.fault(f"control or broken byte {ch!r}")
            else:
                self.put(ch)
            i += 1

    def control(self, private, params, final):
        numbers = [int(p) if p else 0 for p in params.split(";")] if params else []
        first = numbers[0] if numbers else 0
        if private:
            if params != "25" or final not in "hl":
                self.fault(f"unknown private mode {params}{final}")
        elif final == "m":
            self.colours(numbers or [0])
        elif final == "H":
            row, col = (numbers + [1, 1])[:2]
            row, col = max(row, 1), max(col, 1)
            if row > self.rows or col > self.columns:
                self.fault(f"cursor sent to row {row}, column {col}")
            self.row, self.col = min(row, self.rows) - 1, min(col, self.columns) - 1
            self.wrap_pending = False
        elif final == "C":
            col = self.col + max(first, 1)
            if col >= self.columns:
                self.fault(f"cursor moved to column {col + 1}")
            self.col, self.wrap_pending = min(col, self.columns - 1), False
        elif final == "J" and first == 2:  # in the current background, as xterm clears
            self.grid = [self.blank_row() for _ in range(self.rows)]
        elif final == "r":
            top, bottom = (numbers + [1, self.rows])[:2] if numbers else (1, self.rows)
            if bottom > self.rows or top >= bottom:
                self.fault(f"scroll region {top};{bottom}")
            self.top, self.bottom = top - 1, min(bottom, self.rows) - 1
            self.row = self.col = 0
            self.wrap_pending = False
        else:
            self.fault(f"unknown control {params}{final}")

    def colours(self, codes):
        for code in codes:
            if code == 0:
                self.fg = self.bg = DEFAULT
                self.blink = False
            elif 30 <= code <= 37 or 90 <= code <= 97:
                self.fg = code
            elif 40 <= code <= 47:
                self.bg = code
            elif code in (5, 25):
                self.blink = code == 5
            else:
                self.fault(f"unknown colour {code}")

    def line_feed(self):
        self.wrap_pending = False
        if self.row == self.bottom:
            del self.grid[self.top]
            self.grid.insert(self.bottom, self.blank_row())
        elif self.row < self.rows - 1:
            self.row += 1

    def put(self, ch):
        if self.wrap_pending:
            self.fault("text past the last column")
            self.col = 0
            self.line_feed()
        self.grid[self.row][self.col] = Cell(ch, self.fg, self.bg, self.blink)
        if self.col == self.columns - 1:
            self.wrap_pending = True
        else:
            self.col += 1

    def looks(self):
        return [[cell.look() for cell in row] for row in self.grid]

    def model(self):
        """The screen as the model has it, from an 80 x 25 terminal."""
        return self.looks(), self.row

    def seen(self):
        return self.looks(), list(self.faults)


def shown(output, columns=MODEL_COLUMNS, rows=MODEL_ROWS):
    screen = Vt(columns, rows)
    screen.feed(output)
    return screen


BLACK = (" ", 40)  # the program clears the whole terminal to black


LEAST_COLUMNS, LEAST_ROWS = 80, 24  # below either, the bottom row is the note
GREY_ON_BLACK = (37, 40)  # the note's colours


def note(columns, rows):
    """The note on a terminal too small, as the program says it in English."""
    return f"The window is {columns} x {rows}; it needs {LEAST_COLUMNS} x {LEAST_ROWS}"


def shown_rows(model, columns, rows):
    """The model's rows a terminal of this size shows, top to bottom, and whether its bottom
    row is the note. The whole screen where it fits; a row or two short, the rows around the
    cursor where they hold every row that is not blank, else every row but the blank ones
    nearest the cursor (below it before above); the rows around the cursor otherwise."""
    looks, cursor_row = model
    has_note = rows > 1 and (columns < LEAST_COLUMNS or rows < LEAST_ROWS)
    height = min(rows - has_note, MODEL_ROWS)
    top = min(max(cursor_row - height + 1, 0), MODEL_ROWS - height)
    around = list(range(top, top + height))
    blank = [all(look == BLACK for look in row) for row in looks]
    if all(blank[r] for r in range(MODEL_ROWS) if r not in around) or MODEL_ROWS - height > 2:
        return around, has_note
    nearest = sorted((r for r in range(MODEL_ROWS) if blank[r] and r != cursor_row),
                     key=lambda r: (abs(r - cursor_row), r < cursor_row))
    left_out = nearest[:MODEL_ROWS - height]
    if len(left_out) < MODEL_ROWS - height:
        return around, has_note
    return [r for r in range(MODEL_ROWS) if r not in left_out], has_note


def view(model, columns, rows):
    """What a terminal of this size should show of the model's screen: the rows shown_rows
    picks, cut to the left columns, and the note on the bottom row where it is too small."""
    looks, _ = model
    picked, has_note = shown_rows(model, columns, rows)
    width = min(columns, MODEL_COLUMNS)
    out = [looks[r][:width] + [BLACK] * (columns - width) for r in picked]
    out += [[BLACK] * columns for _ in range(rows - len(picked) - has_note)]
    if has_note:
        text = note(columns, rows)[:columns]
        out.append([BLACK if ch == " " else (ch, *GREY_ON_BLACK, False) for ch in text] +
                   [BLACK] * (columns - len(text)))
    return out


def text_of(row):
    return "".join(look[0] for look in row).rstrip()


# DOS numbers its colours blue, green, cyan, red...; ANSI red, green, yellow, blue...
ANSI_TO_DOS = {0: 0, 1: 4, 2: 2, 3: 6, 4: 1, 5: 5, 6: 3, 7: 7}


class Pane:
    """What a tmux pane shows: rows of (character, foreground, background), colours as DOS
    numbers, None for the terminal's default."""

    def __init__(self, captured, columns, rows):
        self.cells = [[(" ", None, None)] * columns for _ in range(rows)]
        fg = bg = None
        row = col = 0
        i = 0
        while i < len(captured):
            c = captured[i]
            if c == "\x1b" and captured[i + 1:i + 2] == "[":
                end = i + 2
                while end < len(captured) and not captured[end].isalpha():
                    end += 1
                if captured[end:end + 1] == "m":
                    fg, bg = apply_sgr(captured[i + 2:end], fg, bg)
                i = end + 1
                continue
            if c == "\n":
                row, col = row + 1, 0
            elif row < rows and col < columns:
                self.cells[row][col] = (c, fg, bg)
                col += 1
            i += 1

    def text(self, row):
        return "".join(cell[0] for cell in self.cells[row]).rstrip(" ")


# The colours after an SGR sequence with these parameters ("0;36;40"), from the ones before.
def apply_sgr(params, fg, bg):
    codes = [int(p) if p.isdigit() else 0 for p in params.replace(":", ";").split(";")]
    i = 0
    while i < len(codes):
        code = codes[i]
        if code == 0:
            fg = bg = None
        elif 30 <= code <= 37:
            fg = ANSI_TO_DOS[code - 30]
        elif 90 <= code <= 97:
            fg = ANSI_TO_DOS[code - 90] + 8
        elif code == 39:
            fg = None
        elif 40 <= code <= 47:
            bg = ANSI_TO_DOS[code - 40]
        elif 100 <= code <= 107:
            bg = ANSI_TO_DOS[code - 100] + 8
        elif code == 49:
            bg = None
        elif code in (38, 48) and i + 2 < len(codes) and codes[i + 1] == 5:
            n = codes[i + 2]  # of 256 colours; past the first 16 none is a DOS colour
            colour = ANSI_TO_DOS[n % 8] + (8 if n >= 8 else 0) if n < 16 else f"256-colour {n}"
            fg, bg = (colour, bg) if code == 38 else (fg, colour)
            i += 2
        i += 1
    return fg, bg
