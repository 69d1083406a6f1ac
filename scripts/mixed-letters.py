#!/usr/bin/env python3
"""Lists words that mix Latin and Cyrillic letters in the texts under the given folders (default: src
and data). Such words ("cм3" with a Latin c) look right on screen but break search and screen readers.
A Latin quantity letter with a Cyrillic index ("Pн", "Dт", "DminОэ") is notation and is not listed.
Files with NUL bytes are skipped; the others are read as UTF-8, else as Windows-1251.
Exit status 1 when something is listed."""
import os
import re
import sys

WORD = re.compile(r"[A-Za-zА-Яа-яЁё]+")
NOTATION = re.compile(r"^(?:P|T|D|K|A|V|C|Dmin|Dmax)[а-яё]+(?:[ОС][эЭ])?$|^(?:Dmin|Dmax)[ОС][эЭ]$")


def mixed(word):
    latin = any("a" <= c.lower() <= "z" for c in word)
    cyrillic = any(ord(c) > 127 for c in word)
    return latin and cyrillic and not NOTATION.match(word)


def main(roots):
    found = 0
    for root in roots:
        for folder, _, files in os.walk(root):
            for name in sorted(files):
                path = os.path.join(folder, name)
                data = open(path, "rb").read()
                if b"\0" in data:
                    continue
                try:
                    text = data.decode("utf-8")
                except UnicodeDecodeError:
                    text = data.decode("cp1251", "replace")
                for number, line in enumerate(text.splitlines(), 1):
                    for m in WORD.finditer(line):
                        # "\nтолько": an escape letter before a word is not part of it.
                        if m.start() > 0 and line[m.start() - 1] == "\\":
                            continue
                        if mixed(m.group()):
                            print(f"{path}:{number}: {m.group()}")
                            found += 1
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:] or ["src", "data"]))
