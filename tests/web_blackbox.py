#!/usr/bin/python3
"""The web page and the JSON document of real runs, in a real browser.

    tests/web_blackbox.py CASE PLORGRAF SOURCE-DIRECTORY BUILD-DIRECTORY [PLORGRAF-PREVIEW]

CASE is one of:
  page     the sample's page parses without an error in a strict HTML5
           parser; the DOM Chromium builds of it holds every name, word and
           number of the sample as the text of its table row, under column
           headers; score files built here (code page 437, control bytes,
           dates that are no calendar dates) come out as their Unicode
           text; the JSON document validates against its schema and holds
           the values of the score files built here, and the run's time.
  hostile  names and words that are markup: the page runs no script (a
           script would change its title), has no element or attribute
           that a page of plain names lacks, and shows every name as text.
  phone    on a phone's screen, 390 x 844 CSS pixels (Chromium's own
           phone emulation, through its DevTools protocol on a pipe): no
           ink right of the screen in a screenshot of the whole page, the
           page no wider than the screen, every name, word, number and
           date of every row in the text the browser shows (innerText, so
           nothing hidden), each at least 12 pixels high, and the page's
           time.
  rows     the screenshot's rows stand where plorgraf-preview's picture of
           the ANSI bulletin has them: each 16-pixel text row holds the same
           palette colours (each in at least 3 pixels of exactly that
           colour, in the middle 8 pixel lines of the row) and its ink
           starts and ends within one column of the preview's.

A missing tool (chromium, python3-html5lib, python3-jsonschema,
plorgraf-preview) skips the case with exit status 77 and says which.
"""
import datetime
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

SKIP = 77
failures = []


def fail(what):
    failures.append(what)
    print("FAIL: " + what)


def skip(why):
    print("skipped: " + why)
    sys.exit(SKIP)


# Score files, built here from their fields: 132 bytes a record, 149 a
# word-list entry; the bytes no reader looks at hold a pattern.
def record(name, d1, d2, year, games, points):
    raw = name if isinstance(name, bytes) else name.encode("ascii")
    assert len(raw) <= 35
    return (raw.ljust(36, b"\0") + struct.pack("<bbh", d1, d2, year) + b"\xA5" * 62 +
            struct.pack("<II", games, points) + b"\x5A" * 22)


def entry(name, d1, d2, year, games, points, word):
    raw = word if isinstance(word, bytes) else word.encode("ascii")
    assert len(raw) <= 16
    return record(name, d1, d2, year, games, points) + raw.ljust(17, b"\0")


def shown(raw):
    """A name or word as every bulletin shows it, as Unicode."""
    raw = raw if isinstance(raw, bytes) else raw.encode("ascii")
    return "".join("?" if b < 0x20 or b == 0x7F else bytes([b]).decode("cp437") for b in raw)


def iso(d1, d2, year):
    try:
        return datetime.date(year, d1, d2).isoformat()
    except ValueError:
        return None


class Game:
    """A game directory with its score files and a configuration that
    writes every bulletin, the web page and the JSON document."""

    def __init__(self, top, build, plorgraf, records, header=None, footer=None, section=b""):
        self.dir = tempfile.mkdtemp(prefix="plorgraf-web-")
        self.plorgraf = plorgraf
        self.records = records
        with open(os.path.join(build, "examples", "PLORGRAF.CFG"), "rb") as f:
            config = f.read()
        # The sample's header line is empty and its footer NONE: its last
        # two lines.
        assert config.endswith(b"\n\nNONE\n")
        if header is not None:
            config = config[:-len(b"\nNONE\n")] + header + b"\n" + footer + b"\n"
        with open(os.path.join(self.dir, "PLORGRAF.CFG"), "wb") as f:
            f.write(config + b"\n[plorgraf]\nweb-page = SCORES.HTM\njson = SCORES.JSON\n" + section)
        self.files = {
            "PLORIX.MB4": record(*records["lastMonth"]),
            "PALLTIME.DAT": record(*records["allTime"]),
            "PLORIX.SCR": b"".join(record(*r) for r in records["topTen"]),
            "WORDHIGH.DAT": b"".join(entry(*r) for r in records["words"]),
        }
        for name, data in self.files.items():
            with open(os.path.join(self.dir, name), "wb") as f:
                f.write(data)

    def run(self):
        before = datetime.datetime.now(datetime.timezone.utc).replace(microsecond=0)
        r = subprocess.run([self.plorgraf], cwd=self.dir, stdin=subprocess.DEVNULL,
                           capture_output=True, timeout=60)
        after = datetime.datetime.now(datetime.timezone.utc)
        if r.returncode != 0:
            fail("the run failed: %r" % r.stderr)
        return before, after

    def night(self, last_month, all_time):
        """The next run sees these two records."""
        self.records = dict(self.records, lastMonth=last_month, allTime=all_time)
        for name, r in (("PLORIX.MB4", last_month), ("PALLTIME.DAT", all_time)):
            with open(os.path.join(self.dir, name), "wb") as f:
                f.write(record(*r))

    def path(self, name):
        return os.path.join(self.dir, name)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def remove(self):
        shutil.rmtree(self.dir, ignore_errors=True)


def sample_records():
    """The sample data of examples/, read from its files."""
    def decode(data, word=False):
        name = data[:36].split(b"\0")[0]
        d1, d2, year = struct.unpack("<bbh", data[36:40])
        games, points = struct.unpack("<II", data[102:110])
        fields = [name, d1, d2, year, games, points]
        if word:
            fields.append(data[132:149].split(b"\0")[0])
        return tuple(fields)
    here = os.path.join(TOP, "examples")
    def read(name):
        with open(os.path.join(here, name), "rb") as f:
            return f.read()
    top_ten, words = read("PLORIX.SCR"), read("WORDHIGH.DAT")
    return {
        "allTime": decode(read("PALLTIME.DAT")),
        "lastMonth": decode(read("PLORIX.MB4")),
        "topTen": [decode(top_ten[i:i + 132]) for i in range(0, len(top_ten), 132)][:10],
        "words": [decode(words[i:i + 149], True) for i in range(0, len(words), 149)][:10],
    }


class Browser:
    def __init__(self):
        self.binary = shutil.which("chromium") or shutil.which("chromium-browser")
        if self.binary is None:
            skip("chromium is not installed (Debian: chromium)")
        self.profile = tempfile.mkdtemp(prefix="plorgraf-chromium-")
        # Text drawn without antialiasing, so that every pixel of a glyph
        # is the text's own colour: the system's fonts, otherwise as set.
        self.fonts = os.path.join(self.profile, "fonts.conf")
        with open(self.fonts, "w") as f:
            f.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n<fontconfig>\n'
                    '<include ignore_missing="yes">/etc/fonts/fonts.conf</include>\n'
                    '<match target="font"><edit name="antialias" mode="assign"><bool>false</bool></edit>'
                    '</match>\n</fontconfig>\n')

    def run(self, *args):
        command = ["timeout", "120", self.binary, "--headless", "--no-sandbox", "--disable-gpu",
                   "--user-data-dir=" + self.profile, "--force-device-scale-factor=1",
                   "--hide-scrollbars", *args]
        r = subprocess.run(command, capture_output=True, timeout=150,
                           env=dict(os.environ, FONTCONFIG_FILE=self.fonts))
        if r.returncode != 0:
            fail("chromium failed (%d): %s" % (r.returncode, r.stderr[-2000:]))
        return r.stdout

    def dom(self, path):
        return self.run("--dump-dom", "file://" + path).decode("utf-8")

    def screenshot(self, path, width, height, out):
        self.run("--window-size=%d,%d" % (width, height), "--screenshot=" + out, "file://" + path)

    def remove(self):
        shutil.rmtree(self.profile, ignore_errors=True)


def parse(html, strict=False):
    import html5lib
    return html5lib.HTMLParser(strict=strict, namespaceHTMLElements=False).parse(html)


def text_of(element):
    """The text a screen reader reads: without what is hidden from it."""
    if element.get("aria-hidden") == "true":
        return element.tail or ""
    return (element.text or "") + "".join(text_of(child) for child in element) + (element.tail or "")


def cell_text(element):
    return text_of(element)[:-len(element.tail)] if element.tail else text_of(element)


def table_rows(tree):
    """Each table's caption, column headers and body rows as cell texts."""
    tables = []
    for table in tree.iter("table"):
        caption = table.find("caption")
        headers = [cell_text(th).strip(" ") for tr in table.find("thead").findall("tr")
                   for th in tr.findall("th") if th.get("scope") == "col"]
        title = cell_text(caption).strip(" ") if caption is not None else None
        # The name heads its row: the first cell, but for the hall of
        # fame's months, whose month stands before it.
        name_cell = 1 if title == "Plorix v1.10 Hall of Fame" else 0
        rows = []
        for tr in table.find("tbody").findall("tr"):
            cells = list(tr)
            heads = [i for i, c in enumerate(cells) if c.tag == "th"]
            if heads != [name_cell] or cells[name_cell].get("scope") != "row":
                fail("a row's header is not its name: %r" % [c.tag for c in cells])
            rows.append([cell_text(c).strip(" ") for c in cells])
        tables.append((title, headers, rows))
    return tables


def expected_row(r, word=False):
    name, d1, d2, year, games, points = r[:6]
    cells = [shown(name)]
    if word:
        cells.append(shown(r[6]))
    return cells + [str(games), str(points), "%02d-%02d-%04d" % (d1, d2, year)]


SCORE_HEADERS = ["Games", "Total", "User Name", "Played", "Points", "Date"]
MONTH_HEADERS = ["Games", "Total", "Month", "User Name", "Played", "Points", "Date"]
MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]


def month_shown(month):
    """A month "YYYY-MM" as the hall of fame's rows show it: "Mon YYYY"."""
    return "%s %s" % (MONTHS[int(month[5:]) - 1], month[:4])
WORD_HEADERS = ["Games", "Total", "User Name", "Word", "Played", "Points", "Date"]


def check_tables(tree, records):
    tables = table_rows(tree)
    expected = [
        ("Plorix v1.10 Alltime High Score", SCORE_HEADERS, [expected_row(records["allTime"])]),
        ("Last Month's High Score for Plorix v1.10", SCORE_HEADERS, [expected_row(records["lastMonth"])]),
        ("Top Ten Scores for Plorix v1.10", SCORE_HEADERS, [expected_row(r) for r in records["topTen"]]),
        ("Plorix v1.10 Top Ten Scores for a Single Word", WORD_HEADERS,
         [expected_row(r, True) for r in records["words"]]),
    ]
    if tables != expected:
        fail("the page's tables:\n  %r\nexpected\n  %r" % (tables, expected))


def check_json(game, before, after):
    import jsonschema
    doc = json.loads(game.read("SCORES.JSON").decode("utf-8"))
    with open(os.path.join(TOP, "docs", "plorgraf.schema.json")) as f:
        schema = json.load(f)
    try:
        jsonschema.validators.validator_for(schema).check_schema(schema)
        jsonschema.validate(doc, schema, format_checker=jsonschema.FormatChecker())
    except jsonschema.ValidationError as e:
        fail("the JSON document does not match its schema: %s" % e)
    generated = datetime.datetime.strptime(doc.get("generated", ""), "%Y-%m-%dT%H:%M:%SZ").replace(
        tzinfo=datetime.timezone.utc)
    if not before <= generated <= after:
        fail("generated %s is not the run's time (%s to %s)" % (generated, before, after))

    def value(r, word=False):
        name, d1, d2, year, games, points = r[:6]
        v = {"name": shown(name)}
        if word:
            v["word"] = shown(r[6])
        v.update({"games": games, "points": points, "date": [d1, d2, year], "isoDate": iso(d1, d2, year)})
        return v
    records = game.records
    expected = {
        "generated": doc.get("generated"),
        "allTime": value(records["allTime"]),
        "lastMonth": value(records["lastMonth"]),
        "topTen": [value(r) for r in records["topTen"]],
        "words": [value(r, True) for r in records["words"]],
    }
    if doc != expected:
        fail("the JSON document:\n  %r\nexpected\n  %r" % (doc, expected))


def case_page(browser):
    try:
        import html5lib  # noqa: F401
        import jsonschema  # noqa: F401
    except ImportError as e:
        skip("%s is missing (Debian: python3-html5lib python3-jsonschema)" % e.name)
    built = {
        "allTime": (bytes(range(0x80, 0xA3)), 2, 29, 2024, 4294967295, 0),
        "lastMonth": (bytes(range(0xA3, 0xC6)), 2, 29, 2023, 0, 4294967295),
        "topTen": [(bytes(range(0xC6, 0xE9)), 13, 1, 2026, 1, 2),
                   (bytes(range(0xE9, 0x100)) + b"\x01\x1b[31m\x7f", -1, -128, -32768, 3, 4),
                   ("Tom & Jerry's \"Cafe\"", 12, 31, 9999, 5, 6)],
        "words": [("Bob", 1, 2, 1996, 3, 120, "QUIZ"),
                  ("Wide", 1, 1, 2000, 123456, 7, "SIXTEENLETTERSXY"),
                  (b"\xb3\xc4\xda", 0, 0, 0, 0, 0, b"\x80\x01\xff")],
    }
    for records in (sample_records(), built):
        game = Game(TOP, BUILD, PLORGRAF, records)
        before, after = game.run()
        page = game.read("SCORES.HTM")
        try:
            parse(page, strict=True)
        except Exception as e:  # html5lib's ParseError
            fail("the page does not parse strictly: %s" % e)
        tree = parse(browser.dom(game.path("SCORES.HTM")))
        check_tables(tree, records)
        if tree.find(".//title") is None or cell_text(tree.find(".//title")) != "Plorix v1.10 Scores":
            fail("the page's title")
        if tree.getroot().get("lang") != "en" if hasattr(tree, "getroot") else tree.get("lang") != "en":
            fail("the page's language")
        check_json(game, before, after)
        game.remove()


def case_fame(browser):
    """Two nights with a history: the page's hall of fame table holds each
    month's champion, newest first, and the holders, the present one first,
    as the game stored their names (markup as text); the JSON document
    validates against its schema and holds the same in hallOfFame."""
    try:
        import html5lib  # noqa: F401
        import jsonschema
    except ImportError as e:
        skip("%s is missing (Debian: python3-html5lib python3-jsonschema)" % e.name)
    old = ("Old Champion", 1, 15, 2020, 12, 3400)
    undated = ("<b>Bold</b> & \"Co\"", 0, 0, 0, 34, 5600)
    first = ("First Holder", 3, 14, 2019, 1893, 402776)
    second = (b"Zo\x89 <i>Quinn</i>", 6, 10, 2026, 2000, 410000)
    game = Game(TOP, BUILD, PLORGRAF, sample_records(), section=b"history = FAME.DB\nfame-ansi = FAME.ANS\n")
    game.night(old, first)
    before, _ = game.run()
    game.night(undated, second)
    _, after = game.run()
    try:
        parse(game.read("SCORES.HTM"), strict=True)
    except Exception as e:
        fail("the page does not parse strictly: %s" % e)
    tree = parse(browser.dom(game.path("SCORES.HTM")))
    section = [s for s in tree.iter("section") if s.get("aria-label") == "Hall of fame"]
    if len(section) != 1:
        fail("the page has %d hall of fame sections" % len(section))
        return
    tables = table_rows(section[0])
    # The undated record is the month before the second run's, on its clock.
    today = datetime.date.today()
    previous = (today.replace(day=1) - datetime.timedelta(days=1)).strftime("%Y-%m")
    expected = [("Plorix v1.10 Hall of Fame", MONTH_HEADERS,
                 [[month_shown(previous)] + expected_row(undated), ["Jan 2020"] + expected_row(old)]),
                ("Holders of the Plorix v1.10 Alltime High Score", SCORE_HEADERS,
                 [expected_row(second), expected_row(first)])]
    if tables != expected:
        fail("the hall of fame's tables:\n  %r\nexpected\n  %r" % (tables, expected))
    doc = json.loads(game.read("SCORES.JSON").decode("utf-8"))
    with open(os.path.join(TOP, "docs", "plorgraf.schema.json")) as f:
        schema = json.load(f)
    try:
        jsonschema.validate(doc, schema, format_checker=jsonschema.FormatChecker())
    except jsonschema.ValidationError as e:
        fail("the JSON document does not match its schema: %s" % e)
    fame = doc.get("hallOfFame", {})
    seen = [e.get("firstSeen", "") for e in fame.get("months", []) + fame.get("holders", [])]
    for t in seen:
        when = datetime.datetime.strptime(t, "%Y-%m-%dT%H:%M:%SZ").replace(tzinfo=datetime.timezone.utc)
        if not before <= when <= after:
            fail("firstSeen %s is no run's time (%s to %s)" % (t, before, after))
    def value(r, **more):
        name, d1, d2, year, games, points = r
        v = dict(more)
        v.update({"name": shown(name), "games": games, "points": points, "date": [d1, d2, year],
                  "isoDate": iso(d1, d2, year)})
        return v
    want = {"months": [value(undated, month=previous, monthFrom="run"), value(old, month="2020-01", monthFrom="date")],
            "holders": [value(first), value(second)]}
    got = {k: [{f: e[f] for f in e if f != "firstSeen"} for e in fame.get(k, [])] for k in ("months", "holders")}
    if got != want:
        fail("the JSON document's hall of fame:\n  %r\nexpected\n  %r" % (got, want))
    game.remove()


def structure(tree):
    """Every element with its attributes, in document order; the page's
    time as the attribute it is, whatever second each run took."""
    return [(e.tag, sorted((k, "" if k == "datetime" else v) for k, v in e.attrib.items()))
            for e in tree.iter() if isinstance(e.tag, str)]


def case_hostile(browser):
    try:
        import html5lib  # noqa: F401
    except ImportError:
        skip("html5lib is missing (Debian: python3-html5lib)")
    hostile = ["<script>alert(1)</script>", "\" onmouseover=\"x", "<script>document.title=1</script>",
               "<img src=x onerror=alert(1)>", "'><b>bold</b>", "&lt;entity&#62;", "</table><p>"]
    words = ["<i onclick=x>", "\"><s>", "<script>", "&amp;"]
    def records(names, ws):
        return {
            "allTime": (names[0], 1, 2, 2026, 1, 1),
            "lastMonth": (names[1], 1, 2, 2026, 1, 1),
            "topTen": [(n, 1, 2, 2026, 1, 1) for n in names],
            "words": [(n, 1, 2, 2026, 1, 1, w) for n, w in zip(names, ws)],
        }
    plain = ["x" * len(n) for n in hostile]
    plain_words = ["y" * len(w) for w in words]
    # The operator's lines are text too.
    header, footer = b"<script>document.title=2</script>", b"</main><p title=\"x\">"
    trees = []
    for recs, lines in ((records(hostile, words), (header, footer)),
                        (records(plain, plain_words), (b"h" * len(header), b"f" * len(footer)))):
        game = Game(TOP, BUILD, PLORGRAF, recs, *lines)
        game.run()
        tree = parse(browser.dom(game.path("SCORES.HTM")))
        trees.append(tree)
        check_tables(tree, recs)
        sections = [s for s in tree.iter("section")]
        for section in sections:
            texts = [cell_text(div) for div in section.iter("div") if div.get("class") == "l"]
            if texts[:1] != [lines[0].decode()] or texts[-1:] != [lines[1].decode()]:
                fail("a screen's header and footer lines: %r, %r" % (texts[:1], texts[-1:]))
        if len(sections) != 3:
            fail("%d screens" % len(sections))
        game.remove()
    title = trees[0].find(".//title")
    if title is None or cell_text(title) != "Plorix v1.10 Scores":
        fail("a name's script ran or changed the title: %r" % (title is not None and cell_text(title)))
    if structure(trees[0]) != structure(trees[1]):
        extra = [s for s in structure(trees[0]) if s not in structure(trees[1])]
        fail("names made elements or attributes: %r" % extra[:5])


# PNG pictures, decoded here: 8-bit grey, RGB, RGBA, or a palette of 1 to 8
# bits a pixel, not interlaced. Rows of (r, g, b).
def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat, palette = 8, b"", None
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert interlace == 0, path
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    channels = {0: 1, 2: 3, 3: 1, 6: 4}[colour]
    bits = depth * channels
    stride = (width * bits + 7) // 8
    step = max(1, bits // 8)
    prev = bytearray(stride)
    rows = []
    at = 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for x in range(stride):
            a = line[x - step] if x >= step else 0
            b = prev[x]
            c = prev[x - step] if x >= step else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + ((a + b) >> 1)) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
        if colour == 3:
            per = 8 // depth
            mask = (1 << depth) - 1
            rows.append([palette[(line[x // per] >> (8 - depth * (x % per + 1))) & mask]
                         for x in range(width)])
        elif colour == 0:
            rows.append([(v, v, v) for v in line[:width]])
        else:
            rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
    return width, height, rows


PALETTE = [(0x00, 0x00, 0x00), (0x00, 0x00, 0xAA), (0x00, 0xAA, 0x00), (0x00, 0xAA, 0xAA),
           (0xAA, 0x00, 0x00), (0xAA, 0x00, 0xAA), (0xAA, 0x55, 0x00), (0xAA, 0xAA, 0xAA),
           (0x55, 0x55, 0x55), (0x55, 0x55, 0xFF), (0x55, 0xFF, 0x55), (0x55, 0xFF, 0xFF),
           (0xFF, 0x55, 0x55), (0xFF, 0x55, 0xFF), (0xFF, 0xFF, 0x55), (0xFF, 0xFF, 0xFF)]


def row_inks(rows, width, row):
    """The palette colours other than black in the middle of a text row
    (at least 3 pixels each), and the first and last x of any of them."""
    counts = {}
    first, last = None, None
    for y in range(16 * row + 4, 16 * row + 12):
        line = rows[y]
        for x in range(width):
            p = line[x]
            if p != (0, 0, 0) and p in PALETTE:
                counts[p] = counts.get(p, 0) + 1
                first = x if first is None or x < first else first
                last = x if last is None or x > last else last
    return {PALETTE.index(p) for p, n in counts.items() if n >= 3}, first, last


def case_rows(browser, preview):
    if not preview or not os.access(preview, os.X_OK):
        skip("plorgraf-preview was not built (Debian: libansilove-dev libpng-dev seabios)")
    game = Game(TOP, BUILD, PLORGRAF, sample_records())
    game.run()
    subprocess.run([preview, game.path("SCORES.ANS"), game.path("ansi.png")], check=True, timeout=60)
    pw, ph, prow = read_png(game.path("ansi.png"))
    lines = ph // 16
    # Two text rows more than the bulletin has: the page's time on the
    # first, in the terminal's own light grey, and the page ends there.
    browser.screenshot(game.path("SCORES.HTM"), 1000, ph + 32, game.path("page.png"))
    sw, sh, srow = read_png(game.path("page.png"))
    # The width of a column on each: the first top border runs from column
    # 2 to 78.
    border = next(r for r in range(lines) if row_inks(prow, pw, r)[0])
    _, p0, p1 = row_inks(prow, pw, border)
    _, s0, s1 = row_inks(srow, sw, border)
    if s0 is None:
        fail("the page shows nothing where the preview's first border is (row %d)" % border)
        return
    pcol = (p1 - p0 + 1) / 77.0
    scol = (s1 - s0 + 1) / 77.0
    for r in range(lines + 2):
        pinks, pf, pl = row_inks(prow, pw, r) if r < lines else ({7} if r == lines else set(), None, None)
        sinks, sf, sl = row_inks(srow, sw, r)
        if pinks != sinks:
            fail("text row %d: the page's colours %s, the preview's %s" % (r, sorted(sinks), sorted(pinks)))
            continue
        if pf is None:
            continue
        if abs(sf / scol - pf / pcol) > 1 or abs(sl / scol - pl / pcol) > 1:
            fail("text row %d: the page's ink from column %.1f to %.1f, the preview's %.1f to %.1f"
                 % (r, sf / scol, sl / scol, pf / pcol, pl / pcol))
    game.remove()

    # A word of 16 letters and games of six digits widen the word table: its
    # box grows with it, every line of the box ending where the others do,
    # right of the credit box below it. Three top-ten rows: the word box's
    # lines are text rows 29 to 33, its credit box's 36 to 38.
    wide = sample_records()
    wide["topTen"] = wide["topTen"][:3]
    wide["words"] = [("Wide", 1, 1, 2000, 123456, 7, "SIXTEENLETTERSXY")] + wide["words"][:2]
    game = Game(TOP, BUILD, PLORGRAF, wide)
    game.run()
    browser.screenshot(game.path("SCORES.HTM"), 1000, 40 * 16, game.path("wide.png"))
    ww, _, wrow = read_png(game.path("wide.png"))
    ends = [row_inks(wrow, ww, r)[2] for r in range(29, 34)]
    credit = row_inks(wrow, ww, 37)[2]
    if None in ends or credit is None or max(ends) - min(ends) > 1 or min(ends) <= credit + scol:
        fail("the widened word box's lines end at %s, its credit box at %s" % (ends, credit))
    game.remove()


class DevTools:
    """Chromium driven by its DevTools protocol: JSON messages ended by a
    NUL, written to its descriptor 3 and read from its descriptor 4."""

    def __init__(self, browser):
        to_r, self.to_w = os.pipe()
        self.from_r, from_w = os.pipe()

        def descriptors():
            # Through copies: a pipe's own number may be 3 or 4 already.
            down, up = os.dup(to_r), os.dup(from_w)
            os.dup2(down, 3)
            os.dup2(up, 4)
        self.proc = subprocess.Popen(
            ["timeout", "120", browser.binary, "--headless", "--no-sandbox", "--disable-gpu",
             "--user-data-dir=" + browser.profile, "--hide-scrollbars", "--remote-debugging-pipe",
             "about:blank"],
            preexec_fn=descriptors, close_fds=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            env=dict(os.environ, FONTCONFIG_FILE=browser.fonts))
        os.close(to_r)
        os.close(from_w)
        self.next_id = 0
        self.buffer = b""
        self.events = []
        self.session = None

    def message(self):
        while b"\0" not in self.buffer:
            chunk = os.read(self.from_r, 1 << 16)
            if not chunk:
                raise RuntimeError("chromium closed its DevTools pipe")
            self.buffer += chunk
        raw, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(raw)

    def call(self, method, **params):
        self.next_id += 1
        m = {"id": self.next_id, "method": method, "params": params}
        if self.session and not method.startswith("Target."):
            m["sessionId"] = self.session
        os.write(self.to_w, json.dumps(m).encode() + b"\0")
        while True:
            reply = self.message()
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError("%s: %s" % (method, reply["error"]))
                return reply.get("result", {})
            self.events.append(reply.get("method"))

    def wait_for(self, event):
        while event not in self.events:
            self.events.append(self.message().get("method"))
        self.events.remove(event)

    def close(self):
        try:
            self.call("Browser.close")
        except Exception:  # already gone
            pass
        self.proc.wait(timeout=60)
        os.close(self.to_w)
        os.close(self.from_r)


# What the phone's browser shows, measured in the page: its width, the
# screen's, the text shown, and the smallest text of a row's value.
MEASURE = """JSON.stringify({
  pageWidth: document.documentElement.scrollWidth, screenWidth: window.innerWidth,
  height: document.documentElement.scrollHeight, text: document.body.innerText,
  smallest: Math.min(...Array.from(document.querySelectorAll("tbody th, tbody td"))
      .map(e => parseFloat(getComputedStyle(e).fontSize))),
  rightmost: Math.max(...Array.from(document.querySelectorAll("tbody th, tbody td, time"))
      .map(e => e.getBoundingClientRect().right))})"""


# What comes before each cell of the hall of fame's rows on the page as
# shown: each cell's ::before content.
FAME_LABELS = """JSON.stringify(Array.from(
  document.querySelectorAll('section[aria-label="Hall of fame"] tbody tr')).map(
    tr => Array.from(tr.children).map(c => getComputedStyle(c, "::before").content)))"""


def case_phone(browser):
    import base64
    records = sample_records()
    records["words"] = [("Wide", 1, 1, 2000, 4294967295, 4294967295, "SIXTEENLETTERSXY")] + records["words"][:9]
    records["topTen"] = [("W" * 35, 12, 31, 2026, 4294967295, 4294967295)] + records["topTen"][:9]
    # With a hall of fame: this run's month and holder.
    game = Game(TOP, BUILD, PLORGRAF, records, section=b"history = FAME.DB\n")
    game.run()
    tools = DevTools(browser)
    try:
        target = tools.call("Target.createTarget", url="about:blank")["targetId"]
        tools.session = tools.call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
        tools.call("Emulation.setDeviceMetricsOverride", width=390, height=844, deviceScaleFactor=1, mobile=True)
        tools.call("Page.enable")
        tools.call("Page.navigate", url="file://" + game.path("SCORES.HTM"))
        tools.wait_for("Page.loadEventFired")
        m = json.loads(tools.call("Runtime.evaluate", expression=MEASURE, returnByValue=True)["result"]["value"])
        labels = json.loads(tools.call("Runtime.evaluate", expression=FAME_LABELS,
                                       returnByValue=True)["result"]["value"])
        shot = tools.call("Page.captureScreenshot", format="png", captureBeyondViewport=True,
                          clip={"x": 0, "y": 0, "width": 1000, "height": m["height"], "scale": 1})
    finally:
        tools.close()
    with open(game.path("phone.png"), "wb") as f:
        f.write(base64.b64decode(shot["data"]))
    width, height, rows = read_png(game.path("phone.png"))
    beyond = [(x, y) for y in range(0, height, 2) for x in range(390, width, 2) if rows[y][x] != (0, 0, 0)]
    if beyond:
        fail("ink right of the 390-pixel screen, first at %s" % (beyond[0],))
    if m["screenWidth"] != 390 or m["pageWidth"] > 390 or m["rightmost"] > 390:
        fail("the page is %s pixels wide, its values end at %s, on a screen of %s" %
             (m["pageWidth"], m["rightmost"], m["screenWidth"]))
    if m["smallest"] < 12:
        fail("a value is %s pixels high" % m["smallest"])
    shown = m["text"]
    for kind in ("allTime", "lastMonth", "topTen", "words"):
        for r in records[kind] if isinstance(records[kind], list) else [records[kind]]:
            for value in expected_row(r, kind == "words"):
                if value not in shown:
                    fail("%s is not shown on the phone" % value)
    # The hall of fame's rows: the month, the name (both without a label:
    # the month stands on a line of its own above the name), then the
    # values, each after its label; a holder's row as a score row.
    values = ['"Games "', '"Points "', '"Date "']
    if labels != [["none", "none"] + values, ["none"] + values]:
        fail("the hall of fame's labels on the phone: %r" % labels)
    last = records["lastMonth"]
    for value in ["%s %04d" % (MONTHS[last[1] - 1], last[3])] + expected_row(last) + expected_row(records["allTime"]):
        if value not in shown:
            fail("%s of the hall of fame is not shown on the phone" % value)
    if "Made on " not in shown or " UTC" not in shown:
        fail("the page's time is not shown on the phone")
    if os.environ.get("PLORGRAF_KEEP_PHONE"):
        shutil.copy(game.path("phone.png"), os.environ["PLORGRAF_KEEP_PHONE"])
    game.remove()


if __name__ == "__main__":
    CASE, PLORGRAF, TOP, BUILD = sys.argv[1:5]
    PREVIEW = sys.argv[5] if len(sys.argv) > 5 else ""
    browser = Browser()
    try:
        {"page": lambda: case_page(browser), "hostile": lambda: case_hostile(browser),
         "rows": lambda: case_rows(browser, PREVIEW), "phone": lambda: case_phone(browser),
         "fame": lambda: case_fame(browser)}[CASE]()
    finally:
        browser.remove()
    if failures:
        print("%d failure(s)" % len(failures))
        sys.exit(1)
    print("%s: passed" % CASE)
