#!/usr/bin/env python3
"""List candidate texts for the translation table.

Scans the given text files for double-quoted strings that contain Hangul
and prints one tab-separated record per occurrence:
    file<TAB>line number<TAB>JSON-encoded text<TAB>source line (trimmed)

Usage: lang_candidates.py FILE... [-o OUTPUT]
"""
import argparse
import json
import os
import re
import sys

QUOTED = re.compile(r'"([^"\n]*[가-힣][^"\n]*)"')


def scan(path):
    with open(path, encoding="utf-8") as fh:
        for lineno, line in enumerate(fh, 1):
            for m in QUOTED.finditer(line):
                yield lineno, m.group(1), line.strip()


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("files", nargs="+")
    ap.add_argument("-o", "--output", help="write here instead of stdout")
    args = ap.parse_args(argv)
    out = open(args.output, "w", encoding="utf-8") if args.output else sys.stdout
    count = 0
    for path in args.files:
        name = os.path.basename(path)
        for lineno, text, src in scan(path):
            out.write("%s\t%d\t%s\t%s\n" % (
                name, lineno, json.dumps(text, ensure_ascii=False), src))
            count += 1
    if args.output:
        out.close()
    print("%d candidates" % count, file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
