#!/usr/bin/env python3
"""The .COM programs in DOSBox, where nothing answers on LPT1.

bench cases run TICKS.COM, the program with its output redirected to a file,
and TICKS.COM again, then check what the program wrote, that it returned to
the shell with status 0, and (for the timed programs) that DOSBox's clock
moved on by at least the program's own waits. The start-up case runs a test
program twice to see .bss cleared, constructors run and the exit status
passed on; the player on a machine without VGA must refuse to start."""

import argparse
import os
import sys

sys.dont_write_bytecode = True  # nothing left in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from dosbox_harness import DosBox, DosBoxError, TICK_MS, elapsed_ticks, ticks  # noqa: E402

# program, expected output bytes, waits it makes (ms)
BENCH = {
    # RegPeek reads 0xFFFF from an empty port: the failure message, exactly.
    "regpeek_without_board": ("REGPEEK.COM", "Ошибка чтения SCI".encode("cp866"), 0),
    "tonprobe": ("TONPROBE.COM", b"", 5000),
    "regblink": ("REGBLINK.COM", b"", 5 * 500),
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


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--dosbox", default="dosbox")
    parser.add_argument("--dos-dir", required=True, help="directory of the built .COM files")
    parser.add_argument("--keep", action="store_true", help="keep the run's directory")
    parser.add_argument("case", choices=sorted(BENCH) + ["startup", "kuvo_without_vga"])
    args = parser.parse_args()
    try:
        with DosBox(args.dosbox, keep=args.keep) as box:
            if args.case == "startup":
                run_startup(box, args.dos_dir)
            elif args.case == "kuvo_without_vga":
                run_kuvo_without_vga(box, args.dos_dir)
            else:
                run_bench(box, args.dos_dir, args.case)
    except DosBoxError as e:
        print("FAIL: %s" % e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
