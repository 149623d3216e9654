#!/usr/bin/env python3
"""Runs a DOS program in DOSBox with a host directory as drive D on a FAT
image (fat_image.py): the program is copied to drive C and started there;
DOSBox ends when the program does. The exit status is the program's.

Behind scripts/dosbox.sh; the tests run it headless, with the program's
standard output to a file."""

import argparse
import os
import shutil
import signal
import sys

sys.dont_write_bytecode = True  # nothing left in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fat_image  # noqa: E402
from dosbox_harness import DosBox, DosBoxError  # noqa: E402


def status_lines(name):
    # IF ERRORLEVEL N holds for a status of N or more: the last number the
    # file gets is the status.
    return ["IF ERRORLEVEL %d ECHO %d >> %s" % (level, level, name) for level in range(1, 256)]


class Stopped(Exception):
    pass


def stopped(number, frame):
    raise Stopped(128 + number)


def show(output):
    """A DOS program's output (CP866, CR LF) as this terminal takes it; on a
    terminal the last line is ended for the shell's prompt."""
    text = output.decode("cp866").replace("\r\n", "\n")
    sys.stdout.write(text)
    if text and not text.endswith("\n") and sys.stdout.isatty():
        sys.stdout.write("\n")
    sys.stdout.flush()


def main():
    # Ctrl+C, a kill or a terminal closed ends DOSBox too.
    for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(number, stopped)
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--dosbox", default="dosbox")
    parser.add_argument("--headless", action="store_true", help="no window; the run must end by itself")
    parser.add_argument("--stdout", metavar="FILE", help="the program's standard output into FILE")
    parser.add_argument("--show", action="store_true",
                        help="the program's standard output on this one too, in UTF-8 (DOSBox shows it at the end)")
    parser.add_argument("--timeout", type=float, default=120, help="seconds a headless run may take")
    parser.add_argument("program", help="the .COM file")
    parser.add_argument("drive_d", help="host directory shown as drive D")
    args = parser.parse_args()

    name = os.path.basename(args.program).upper()
    if not name.endswith(".COM") or not os.path.isfile(args.program):
        print("dosbox: %s: not a .COM file" % args.program, file=sys.stderr)
        return 2
    if not os.path.isdir(args.drive_d):
        print("dosbox: %s: not a directory" % args.drive_d, file=sys.stderr)
        return 2
    try:
        with DosBox(args.dosbox) as box:
            image = os.path.join(box.root, "d.img")
            mount, made = fat_image.write_image(args.drive_d, image)
            print("dosbox: %s as drive D: %s" % (args.drive_d, made), file=sys.stderr)
            box.add_file(args.program, name)
            command = name[:-4]
            if args.stdout or args.show:
                command += " > OUT.TXT"
            # The autoexec runs a batch file, so the status lines see the
            # program's status and nothing the shell did after it.
            lines = ["@ECHO OFF", command] + status_lines("STATUS.TXT")
            if args.show:
                lines.append("TYPE OUT.TXT")
            with open(os.path.join(box.drive_c, "RUN.BAT"), "w", newline="\r\n") as f:
                f.write("\n".join(lines) + "\n")
            box.start(['imgmount d "%s" %s' % (image, " ".join(mount)), "CALL RUN.BAT"],
                      headless=args.headless)
            try:
                box.wait(args.timeout if args.headless else None)
            finally:
                box.stop()  # DOSBox runs in its own session: it goes with this script
            if args.stdout:
                shutil.copy(os.path.join(box.drive_c, "OUT.TXT"), args.stdout)
            if args.show:
                show(box.file("OUT.TXT") or b"")
            levels = (box.file("STATUS.TXT") or b"").split()
            return int(levels[-1]) if levels else 0
    except Stopped as e:
        return e.args[0]
    except (fat_image.ImageError, DosBoxError, OSError) as e:
        print("dosbox: %s" % e, file=sys.stderr)
        return 2


if __name__ == "__main__":
    sys.exit(main())
