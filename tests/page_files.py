"""What the page tests share: the page files of both halves and Voikko's Finnish speller."""

import pathlib

PAGE_COUNT = 52
PAGES_DIR = pathlib.Path(__file__).resolve().parent.parent / "viewer" / "pages"


def pages(pages_dir, leave_out=()):
    """The page files, the lower half first, each half in file-name order; `leave_out` names
    pages by their letter."""
    pages_dir = pathlib.Path(pages_dir)
    return [
        page
        for half in ("lower", "upper")
        for page in sorted(pages_dir.glob(f"{half}/*.txt"))
        if page.stem not in leave_out
    ]


def page_file(letter):
    """The bytes of the page file behind `letter`: what --sivu prints, in UTF-8."""
    return (PAGES_DIR / ("lower" if letter.islower() else "upper") / f"{letter}.txt").read_bytes()


def where(page, number):
    """A line of a page as the test reports it: "upper/K.txt:12"."""
    return f"{page.parent.name}/{page.name}:{number}"


def open_voikko():
    """(Voikko with the Finnish dictionary, None), or (None, why it is missing)."""
    try:
        import libvoikko

        return libvoikko.Voikko("fi"), None
    except Exception as error:  # the module, its library or the dictionary is missing
        return None, error
