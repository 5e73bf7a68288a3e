#!/usr/bin/env python3
"""Checks the nickname ban-word list and reports its counts by length and script.

The list is one entry a line, UTF-8. It must start with the backslash and the backquote (the
escape and quoting characters of the server protocol), hold only lower-case entries without
spaces, and repeat none (a repeat only costs a search).
"""
import collections
import pathlib
import sys
import unicodedata

LIST = pathlib.Path(__file__).resolve().parent.parent / "assets" / "Text" / "badwords.txt"


def script_of(entry):
    kinds = set()
    for ch in entry:
        if "\uac00" <= ch <= "\ud7a3":
            kinds.add("korean")
        elif "\u3131" <= ch <= "\u318e":
            kinds.add("jamo")
        elif ch.isascii() and ch.isalpha():
            kinds.add("latin")
        elif ch.isdigit():
            kinds.add("digit")
        else:
            kinds.add("symbol")
    return "+".join(sorted(kinds))


def main():
    text = LIST.read_text(encoding="utf-8")
    entries = text.split("\n")
    if entries and entries[-1] == "":
        entries.pop()
    problems = []
    if entries[:2] != ["\\", "`"]:
        problems.append("the list must begin with the backslash and the backquote")
    for number, entry in enumerate(entries, 1):
        if not entry or entry != entry.strip():
            problems.append(f"line {number}: empty or padded with white space")
        if " " in entry:
            problems.append(f"line {number}: holds a space")
        if entry != entry.lower():
            problems.append(f"line {number}: not lower-case")
        if unicodedata.normalize("NFC", entry) != entry:
            problems.append(f"line {number}: not in NFC")
    for entry, count in collections.Counter(entries).items():
        if count > 1:
            problems.append(f"repeated {count} times: {entry!r}")

    by_length = collections.Counter(len(e) for e in entries)
    by_script = collections.Counter(script_of(e) for e in entries)
    print(f"{len(entries)} entries")
    print("by length: " + ", ".join(f"{n}: {by_length[n]}" for n in sorted(by_length)))
    print("by script: " + ", ".join(f"{k}: {v}" for k, v in sorted(by_script.items())))
    for p in problems:
        print("error: " + p, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
