#!/usr/bin/env python3
"""scripts/dosbox.sh headless, as a user runs it: a host directory becomes
drive D on a FAT image and a DOS program runs on it in DOSBox.

floppy and hdd: DIRLIST.COM lists drive D (every entry, depth first, with
sizes, byte sums and DOS times) from a tree that fits a floppy, and from one
that needs a hard disk; the listing must be the tree as the host build's
drive D shows it: hidden names, broken links and links into their own
ancestors left out, links followed, long names under their short aliases,
each directory in name order, file times those of the host files in local
time. status: the script ends with the DOS program's exit status and hands
its standard output on."""

import argparse
import os
import subprocess
import sys
import tempfile
import time

TIMEOUT_S = 120


class Failure(AssertionError):
    pass


def pattern(size, seed):
    return bytes((i * seed + i // 251) & 0xFF for i in range(size))


# (path, bytes, DOS path): the tree every case starts from.
TREE = [
    ("A.TXT", b"alpha\r\n", "A.TXT"),
    ("EMPTY.TXT", b"", "EMPTY.TXT"),
    ("Long Name.txt", b"a long name\r\n", "LONGNA~1.TXT"),
    ("SUB/B.BIN", pattern(1300, 7), "SUB\\B.BIN"),
    ("SUB/DEEP/C.TXT", b"deep\r\n", "SUB\\DEEP\\C.TXT"),
    (".hidden/X.TXT", b"never seen", None),
]
BIG = ("BIG.BIN", pattern(3 * 1024 * 1024 + 1234, 13), "BIG.BIN")

# A known time for every file: 2021-03-04 05:06:08 local.
MTIME = time.mktime((2021, 3, 4, 5, 6, 8, 0, 0, -1))
DOS_DATE = (2021 - 1980) << 9 | 3 << 5 | 4
DOS_TIME = 5 << 11 | 6 << 5 | 8 // 2


def make_tree(root, files):
    for path, data, _ in files:
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as f:
            f.write(data)
        os.utime(full, (MTIME, MTIME))
    os.symlink("A.TXT", os.path.join(root, "LINK.TXT"))
    os.symlink("nowhere", os.path.join(root, "GONE.TXT"))
    os.symlink("..", os.path.join(root, "SUB", "UP"))


def expected_listing(files):
    """DIRLIST.COM's lines for the tree, in DOS order."""
    entries = {}
    for _, data, dos in files:
        if dos is None:
            continue
        entries[dos] = "D:\\%s %d %d %x %x" % (dos, len(data), sum(data) & 0xFFFF, DOS_DATE, DOS_TIME)
        parts = dos.split("\\")
        for depth in range(1, len(parts)):
            directory = "\\".join(parts[:depth])
            entries[directory] = "D:\\%s\\" % directory
    link = [d for _, d, dos in files if dos == "A.TXT"][0]
    # A link keeps the time of what it points to.
    entries["LINK.TXT"] = "D:\\LINK.TXT %d %d %x %x" % (len(link), sum(link) & 0xFFFF, DOS_DATE, DOS_TIME)
    return [entries[k] for k in sorted(entries, key=lambda p: p.split("\\"))]


def run_script(args, work, program, drive_d):
    out = os.path.join(work, "out.txt")
    env = dict(os.environ, KUVO_BUILD=args.build, DOSBOX=args.dosbox)
    result = subprocess.run([args.script, "--headless", "--stdout", out, program, drive_d], env=env,
                            capture_output=True, text=True, timeout=TIMEOUT_S)
    data = open(out, "rb").read() if os.path.exists(out) else None
    return result, data


def case_listing(args, work, files, made):
    drive_d = os.path.join(work, "d")
    make_tree(drive_d, files)
    result, data = run_script(args, work, "DIRLIST", drive_d)
    if result.returncode != 0 or data is None:
        raise Failure("dosbox.sh ended with %d, output %r:\n%s" % (result.returncode, data, result.stderr))
    if made not in result.stderr:
        raise Failure("expected %r on stderr, got: %s" % (made, result.stderr))
    got = data.decode("latin-1").split("\r\n")[:-1]
    want = expected_listing(files)
    if got != want:
        raise Failure("drive D lists as\n  %s\nexpected\n  %s" % ("\n  ".join(got), "\n  ".join(want)))
    print("%s: %d entries as the host shows them" % (made, len(got)))


def case_status(args, work):
    drive_d = os.path.join(work, "d")
    os.makedirs(drive_d)
    result, data = run_script(args, work, os.path.join(args.build, "dos", "STARTUP.COM"), drive_d)
    if result.returncode != 3 or data != b"bss zero -1\r\nconstructor 1234\r\n":
        raise Failure("STARTUP.COM through dosbox.sh: status %d (expected 3), output %r:\n%s"
                      % (result.returncode, data, result.stderr))
    # Without --stdout the output comes to this end, as a terminal shows it.
    env = dict(os.environ, KUVO_BUILD=args.build, DOSBOX=args.dosbox)
    shown = subprocess.run([args.script, "--headless", "REGPEEK", drive_d], env=env,
                           capture_output=True, timeout=TIMEOUT_S)
    want = "Ошибка чтения SCI".encode()  # no board on LPT1; CP866 as UTF-8, no line ended into a pipe
    if shown.returncode != 0 or shown.stdout != want:
        raise Failure("REGPEEK through dosbox.sh: status %d, stdout %r (expected %r):\n%s"
                      % (shown.returncode, shown.stdout, want, shown.stderr.decode(errors="replace")))
    print("STARTUP.COM: its exit status 3 and its output handed on; REGPEEK's message shown in UTF-8")


def case_too_big(args, work):
    # A sparse file: the size counts, no disk is spent.
    drive_d = os.path.join(work, "d")
    os.makedirs(drive_d)
    with open(os.path.join(drive_d, "HUGE.BIN"), "wb") as f:
        f.truncate(2100 * 1024 * 1024)
    result, _ = run_script(args, work, "DIRLIST", drive_d)
    if result.returncode != 2 or "more than a FAT16 drive holds" not in result.stderr:
        raise Failure("a 2.1 GB drive D: status %d (expected 2), stderr %r" % (result.returncode, result.stderr))
    print("a 2.1 GB drive D is refused: %s" % result.stderr.strip())


CASES = {
    "floppy": lambda args, work: case_listing(args, work, TREE, "a 2.88 MB floppy image"),
    "hdd": lambda args, work: case_listing(args, work, TREE + [BIG], "FAT16 hard-disk image"),
    "status": case_status,
    "too_big": case_too_big,
}


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--script", required=True, help="scripts/dosbox.sh")
    parser.add_argument("--build", required=True, help="the build directory (its dos/ has the programs)")
    parser.add_argument("--dosbox", default="dosbox")
    parser.add_argument("case", choices=sorted(CASES))
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="kuvo-script-") as work:
        try:
            CASES[args.case](args, work)
        except Failure as e:
            print("FAIL: %s" % e, file=sys.stderr)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
