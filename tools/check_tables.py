#!/usr/bin/env python3
"""Check the shipped CSV tables (translation table "lang" and item table "item").

Usage: check_tables.py [TABLE_DIR]
TABLE_DIR defaults to assets/StreamingAssets/table next to this tool's parent.

Checks on lang.u8csv:
  - UTF-8 with a byte-order mark, parseable as RFC 4180 CSV;
  - exactly 16 columns on every row, no empty (or blank-only) cell;
  - no duplicate key in column 0 (the Korean text);
  - line breaks inside cells are CR LF, and every column of a row has as
    many line breaks as the Korean cell;
  - markup tags ([RRGGBB] ... [-], [b] ... [/b], [url=...] ... [/url] and
    the like) are balanced in every cell and the same in every column as in
    the Korean cell;
  - numbered placeholders ({0}, {1:F1}, ...) are the same in every column.
Checks on item.u8csv:
  - rows 0-2 are "gold", "gem", "heart"; every other row has a decimal id
    in column 0, unique;
  - at least 7 columns; atlas, sprite, name and description cells are set;
  - the name (column 4) and the description (column 6) have rows in lang.

Exits with status 1 and one message per problem when anything fails.
"""
import csv
import io
import os
import re
import sys
from collections import Counter

LANGS = ["KO", "EN", "JA", "ZH_CN", "ZH_TW", "PT", "ES", "DE", "RU", "AR",
         "FR", "ID", "IT", "VI", "HI", "TH"]
CURRENCY_KEYS = ["gold", "gem", "heart"]

TAG = re.compile(r"\[(?:[0-9A-Fa-f]{6}|[0-9A-Fa-f]{8}|-|/?(?:b|i|u|s|c|sub|sup)"
                 r"|url=[^\]]*|/url)\]")
PLACEHOLDER = re.compile(r"\{\d+(?::[^}]*)?\}")
PAIRS = {"b": "/b", "i": "/i", "u": "/u", "s": "/s", "c": "/c",
         "sub": "/sub", "sup": "/sup", "url": "/url", "color": "-"}


class Report:
    def __init__(self):
        self.errors = []

    def error(self, where, msg):
        self.errors.append("%s: %s" % (where, msg))


def read_csv(path, rep):
    name = os.path.basename(path)
    try:
        with open(path, "rb") as fh:
            raw = fh.read()
    except OSError as exc:
        rep.error(name, "cannot read: %s" % exc)
        return None
    if not raw.startswith(b"\xef\xbb\xbf"):
        rep.error(name, "no UTF-8 byte-order mark at the start")
    try:
        text = raw.decode("utf-8-sig")
    except UnicodeDecodeError as exc:
        rep.error(name, "not valid UTF-8: %s" % exc)
        return None
    try:
        rows = list(csv.reader(io.StringIO(text, newline=""), strict=True))
    except csv.Error as exc:
        rep.error(name, "CSV parse error: %s" % exc)
        return None
    if not text.endswith("\n"):
        rep.error(name, "missing final line break")
    for i, row in enumerate(rows):
        if not row or row == [""]:
            rep.error("%s row %d" % (name, i), "empty row")
    return rows


def tag_kind(tag):
    body = tag[1:-1]
    if re.fullmatch(r"[0-9A-Fa-f]{6}|[0-9A-Fa-f]{8}", body):
        return "color"
    if body.startswith("url="):
        return "url"
    return body


def tags_of(cell):
    return [tag_kind(t) for t in TAG.findall(cell)]


def balance_problem(kinds):
    """None when the tags open and close in proper nesting, else a message."""
    closers = {v: k for k, v in PAIRS.items()}
    stack = []
    for k in kinds:
        if k in PAIRS:
            stack.append(k)
        elif k in closers:
            want = closers[k]
            if not stack or stack[-1] != want:
                return "closing tag [%s] without its opening tag" % k
            stack.pop()
    if stack:
        return "unclosed tag(s): %s" % ", ".join(stack)
    return None


def line_breaks(cell):
    return cell.count("\n")


def check_lang(path, rep):
    rows = read_csv(path, rep)
    if rows is None:
        return set()
    name = os.path.basename(path)
    keys = {}
    for y, row in enumerate(rows):
        where = "%s row %d" % (name, y)
        if len(row) != len(LANGS):
            rep.error(where, "%d columns, expected %d" % (len(row), len(LANGS)))
            continue
        key = row[0]
        short = key.replace("\r\n", "\\r\\n")
        if len(short) > 40:
            short = short[:40] + "..."
        where = "%s row %d (%s)" % (name, y, short)
        if key in keys:
            rep.error(where, "duplicate key, first at row %d" % keys[key])
        else:
            keys[key] = y
        ko_breaks = line_breaks(key)
        ko_tags = tags_of(key)
        ko_ph = Counter(PLACEHOLDER.findall(key))
        for x, cell in enumerate(row):
            col = LANGS[x]
            if not cell.strip():
                rep.error(where, "empty cell in column %s" % col)
                continue
            if cell.count("\r") != cell.count("\r\n") or \
                    cell.count("\n") != cell.count("\r\n"):
                rep.error(where, "column %s: line breaks must be CR LF" % col)
            if line_breaks(cell) != ko_breaks:
                rep.error(where, "column %s has %d line break(s), KO has %d"
                          % (col, line_breaks(cell), ko_breaks))
            kinds = tags_of(cell)
            problem = balance_problem(kinds)
            if problem:
                rep.error(where, "column %s: %s" % (col, problem))
            if Counter(kinds) != Counter(ko_tags):
                rep.error(where, "column %s markup %s differs from KO %s"
                          % (col, sorted(kinds), sorted(ko_tags)))
            ph = Counter(PLACEHOLDER.findall(cell))
            if ph != ko_ph:
                rep.error(where, "column %s placeholders %s differ from KO %s"
                          % (col, sorted(ph), sorted(ko_ph)))
    if not rows:
        rep.error(name, "no rows")
    return set(keys)


def check_item(path, lang_keys, rep):
    rows = read_csv(path, rep)
    if rows is None:
        return
    name = os.path.basename(path)
    if len(rows) < 3:
        rep.error(name, "fewer than 3 rows (gold, gem, heart)")
    seen = {}
    for y, row in enumerate(rows):
        where = "%s row %d" % (name, y)
        if len(row) < 7:
            rep.error(where, "%d columns, expected at least 7" % len(row))
            continue
        key = row[0]
        if y < 3:
            if key != CURRENCY_KEYS[y]:
                rep.error(where, "column 0 is %r, expected %r"
                          % (key, CURRENCY_KEYS[y]))
        elif not re.fullmatch(r"[0-9]+", key):
            rep.error(where, "column 0 %r is not a decimal item id" % key)
        if key in seen:
            rep.error(where, "id %r already at row %d" % (key, seen[key]))
        seen.setdefault(key, y)
        for x, what in ((1, "category"), (2, "atlas"), (3, "sprite"),
                        (4, "name"), (6, "description")):
            if not row[x].strip():
                rep.error(where, "empty %s (column %d)" % (what, x))
        for x, what in ((4, "name"), (6, "description")):
            if row[x].strip() and row[x] not in lang_keys:
                rep.error(where, "%s %r has no row in lang" % (what, row[x]))


def main(argv):
    if len(argv) > 1:
        table_dir = argv[1]
    else:
        here = os.path.dirname(os.path.abspath(__file__))
        table_dir = os.path.join(os.path.dirname(here),
                                 "assets", "StreamingAssets", "table")
    rep = Report()
    lang_keys = check_lang(os.path.join(table_dir, "lang.u8csv"), rep)
    check_item(os.path.join(table_dir, "item.u8csv"), lang_keys, rep)
    if rep.errors:
        for e in rep.errors:
            print("error: " + e, file=sys.stderr)
        print("%d problem(s) found" % len(rep.errors), file=sys.stderr)
        return 1
    print("tables OK: lang %d rows, checked %s" % (len(lang_keys), table_dir))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
