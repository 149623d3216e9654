#!/usr/bin/env python3
"""The .COM programs in DOSBox, where nothing answers on LPT1.

bench cases run TICKS.COM, the program with its output redirected to a file,
and TICKS.COM again, then check what the program wrote, that it returned to
the shell with status 0, and (for the timed programs) that DOSBox's clock
moved on by at least the program's own waits. The start-up case runs a test
program twice to see .bss cleared, constructors run and the exit status
passed on; the files and vga cases run test programs of the run-time that
print one line per check; the player on a machine without VGA must refuse
to start."""

import argparse
import os
import sys

sys.dont_write_bytecode = True  # nothing left in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import drive_tree  # noqa: E402
from dosbox_harness import DosBox, DosBoxError, TICK_MS, elapsed_ticks, ticks  # noqa: E402

# program, expected output bytes, waits it makes (ms)
BENCH = {
    # RegPeek reads 0xFFFF from an empty port: the failure message, exactly.
    "regpeek_without_board": ("REGPEEK.COM", "Ошибка чтения SCI".encode("cp866"), 0),
    "tonprobe": ("TONPROBE.COM", b"", 5000),
    "regblink": ("REGBLINK.COM", b"", 5 * 500),
    # Two units share an inline variable: each reads what the other wrote.
    "inline_shared": ("INLINE.COM", b"here 1234 there 4321\r\n", 0),
}

TIMEOUT_S = 60


def errorlevel_lines(name, levels):
    # The shell makes a redirection's file whether or not IF holds, so the
    # file's text tells.
    return ["IF ERRORLEVEL %d ECHO %d >> %s" % (level, level, name) for level in levels]


def levels_reached(box, name):
    data = box.file(name) or b""
    return [int(word) for word in data.split()]


def run_bench(box, dos_dir, case):
    program, expected, wait_ms = BENCH[case]
    # TICKS.COM is the larger program: it runs first and leaves its code
    # behind in the memory the bench program then gets uninitialised.
    box.add_file(os.path.join(dos_dir, "TICKS.COM"))
    box.add_file(os.path.join(dos_dir, program))
    name = os.path.splitext(program)[0]
    box.run(["TICKS > T0.TXT", "%s > OUT.TXT" % name]
            + errorlevel_lines("STATUS.TXT", [1])
            + ["TICKS > T1.TXT"], timeout=TIMEOUT_S)

    out = box.file("OUT.TXT")
    if out is None:
        raise DosBoxError("%s never ran (no OUT.TXT); log:\n%s" % (program, box.log))
    if out != expected:
        raise DosBoxError("%s wrote %r, expected %r" % (program, out, expected))
    if levels_reached(box, "STATUS.TXT"):
        raise DosBoxError("%s ended with a non-zero exit status" % program)
    passed = elapsed_ticks(ticks(box.file("T0.TXT")), ticks(box.file("T1.TXT")))
    # An interval of wait_ms or more holds at least this many whole ticks.
    least = int(wait_ms / TICK_MS)
    if passed < least:
        raise DosBoxError("%s took %d BIOS ticks (%.0f ms); its waits alone are %d ms"
                          % (program, passed, passed * TICK_MS, wait_ms))
    print("%s: output as expected (%d bytes), %d ticks (%.0f ms) of DOSBox time"
          % (program, len(out), passed, passed * TICK_MS))


def run_startup(box, dos_dir):
    box.add_file(os.path.join(dos_dir, "STARTUP.COM"))
    box.run(["STARTUP > RUN1.TXT"] + errorlevel_lines("STATUS1.TXT", [3, 4])
            + ["STARTUP > RUN2.TXT"] + errorlevel_lines("STATUS2.TXT", [3, 4]),
            timeout=TIMEOUT_S)
    expected = b"bss zero -1\r\nconstructor 1234\r\n"
    for run in (1, 2):
        out = box.file("RUN%d.TXT" % run)
        if out != expected:
            raise DosBoxError("run %d of STARTUP.COM wrote %r, expected %r" % (run, out, expected))
        # main returned 3: ERRORLEVEL 3 holds, 4 does not.
        if levels_reached(box, "STATUS%d.TXT" % run) != [3]:
            raise DosBoxError("run %d of STARTUP.COM: exit status not 3 (levels reached: %r)"
                              % (run, levels_reached(box, "STATUS%d.TXT" % run)))
    print("STARTUP.COM: .bss zero on both runs, constructor ran, exit status 3")


def run_kuvo_without_vga(box, dos_dir):
    # An EGA has no mode 12h: the player must say so and stop, not draw.
    box.add_file(os.path.join(dos_dir, "KUVO.COM"))
    box.run(["KUVO > OUT.TXT"] + errorlevel_lines("STATUS.TXT", [1, 2]), timeout=TIMEOUT_S,
            extra={"dosbox": {"machine": "ega"}})
    out = box.file("OUT.TXT")
    expected = b"kuvo: needs a VGA (mode 12h)\r\n"
    if out != expected:
        raise DosBoxError("KUVO.COM on an EGA wrote %r, expected %r" % (out, expected))
    if levels_reached(box, "STATUS.TXT") != [1]:
        raise DosBoxError("KUVO.COM on an EGA: exit status not 1 (levels reached: %r)"
                          % levels_reached(box, "STATUS.TXT"))
    print("KUVO.COM on an EGA: one line, exit status 1")


def compare_lines(box, program, expected):
    out = box.file("OUT.TXT")
    if out is None:
        raise DosBoxError("%s left no output; log:\n%s" % (program, box.log))
    got = out.decode("latin-1").split("\r\n")
    want = expected + [""]
    if got != want:
        diff = [(i, w, g) for i, (w, g) in enumerate(zip(want, got)) if w != g]
        first = diff[0] if diff else (min(len(want), len(got)), "", "")
        raise DosBoxError("%s line %d: expected %r, got %r (%d lines, expected %d)"
                          % (program, first[0] + 1, first[1], first[2], len(got), len(want)))


def byte_at(i):
    return (i * 7) & 0xFF


def run_files(box, dos_dir):
    files = {
        "DATA.BIN": bytes(byte_at(i) for i in range(1300)),
        "EMPTY.BIN": b"",
        "SUB": None,
        "SUB/INNER.TXT": b"inner\r\n",
    }
    image = os.path.join(box.root, "d.img")
    drive_tree.write_floppy(image, files, box.root)
    box.add_file(os.path.join(dos_dir, "FILECHK.COM"))
    box.run(['imgmount d "%s" -t floppy' % image, "FILECHK > OUT.TXT"], timeout=TIMEOUT_S)
    expected = [
        "open: ok",
        "read 1300: first wrong -1, eof 0, error 0",
        "past the end: -1, eof 1, again -1",
        "rewind: eof 0, tell 0, byte 0",
        "seek end-128: 0, tell 1172, byte %d" % byte_at(1172),
        "seek before start: -1, tell 1173",
        "refused mid-file: -1, tell 511, first wrong -1",
        "across the buffer: 0, %d %d %d" % (byte_at(510), byte_at(511), byte_at(512)),
        "seek here+10: 0, tell 523, byte %d" % byte_at(523),
        "close: 0",
        "short file end-128: -1, tell 0, byte %d, tell 1" % ord("i"),
        "empty: -1, eof 1",
        "missing: null",
        "null stream: -1 1 1 -1",
        "directory: null",
        "write modes: null null",
        "streams: 4 at once, after a close ok, byte 0",
        "drives: 4 or more",
        "chdir root: 0",
        "cwd: D:\\",
        "chdir SUB: 0",
        "cwd: D:\\SUB",
        "chdir missing: -1",
        "cwd: D:\\SUB",
        'small buffer: null "D:\\"',
        "in SUB: . 10 0",
        "in SUB: .. 10 0",
        "in SUB: INNER.TXT 20 7",
        "no match: -1",
        "outer: DATA.BIN",
        "inner: INNER.TXT",
        "outer: EMPTY.BIN",
        "outer: SUB",
        "chdir D:\\SUB from C: 0",
        "cwd: C:\\",
        "cwd: D:\\SUB",
    ]
    compare_lines(box, "FILECHK.COM", expected)
    print("FILECHK.COM: %d checks as expected" % len(expected))


def run_vga(box, dos_dir):
    box.add_file(os.path.join(dos_dir, "VGACHK.COM"))
    box.run(["VGACHK > OUT.TXT"], timeout=TIMEOUT_S)
    spans = [(3, 5), (7, 8), (8, 15), (6, 17), (0, 639), (633, 639), (1, 600)]
    expected = ["span %d-%d: first wrong x -1" % s for s in spans] + [
        "scroll: first wrong row -1",
        "space cell: 0 grey, 0 neither grey nor black",
    ]
    compare_lines(box, "VGACHK.COM", expected)
    print("VGACHK.COM: %d checks as expected" % len(expected))


CHECKS = {
    "startup": run_startup,
    "kuvo_without_vga": run_kuvo_without_vga,
    "files": run_files,
    "vga": run_vga,
}


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--dosbox", default="dosbox")
    parser.add_argument("--dos-dir", required=True, help="directory of the built .COM files")
    parser.add_argument("--keep", action="store_true", help="keep the run's directory")
    parser.add_argument("case", choices=sorted(BENCH) + sorted(CHECKS))
    args = parser.parse_args()
    try:
        with DosBox(args.dosbox, keep=args.keep) as box:
            if args.case in CHECKS:
                CHECKS[args.case](box, args.dos_dir)
            else:
                run_bench(box, args.dos_dir, args.case)
    except DosBoxError as e:
        print("FAIL: %s" % e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
