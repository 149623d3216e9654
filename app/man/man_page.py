#!/usr/bin/env python3
"""Finishes a man page help2man made from a program's --help.

    man_page.py IN OUT

The --help's own summaries of what the page has a section of its own for
(the player's keys, the window's keys, the exit status) go, so the page says
each thing once, in its table; the key-script syntax becomes a section of
its own rather than part of OPTIONS; and the page asks man for tbl, which
draws the tables."""

import sys

# Subsection titles of --help that the page's own sections replace.
REPLACED = {"Player keys:", "Window keys:", "Exit status:"}
# Subsections of --help that are sections of the page.
PROMOTED = {"Key script:": "KEY SCRIPTS"}


def main():
    source, target = sys.argv[1:]
    with open(source, encoding="utf-8") as f:
        lines = f.read().splitlines()
    out, dropping = ["'\\\" t"], False
    for line in lines:
        if line.startswith(".SS ") or line.startswith(".SH "):
            dropping = line.startswith(".SS ") and line[4:].strip('"') in REPLACED
        if dropping:
            continue
        title = line[4:].strip('"') if line.startswith(".SS ") else None
        out.append('.SH "%s"' % PROMOTED[title] if title in PROMOTED else line)
    with open(target, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
