#!/usr/bin/env python3
"""The size check run after each .COM link: a program fits while code, data,
.bss and its stack reserve end at or below the start-up's stack top (0xFFF0);
one byte more fails the build, names the overshoot and removes the image so
no stale .COM is left to run."""

import os
import subprocess
import sys
import tempfile

STACK_TOP = 0xFFF0

# bss_end, stack reserve, fits
CASES = [
    (0x1000, 8192, True),
    (STACK_TOP - 8192, 8192, True),
    (STACK_TOP - 8192 + 1, 8192, False),
    (0xF000, 8192, False),
]


def run(cmake, script, bss_end, stack, workdir):
    com = os.path.join(workdir, "PROG.COM")
    mapfile = os.path.join(workdir, "PROG.map")
    with open(com, "wb") as f:
        f.write(b"\x90" * 300)
    with open(mapfile, "w") as f:
        f.write(".bss            0x%08x        0x4\n" % (bss_end - 4))
        f.write("                0x%016x                __bss_end = .\n" % bss_end)
    result = subprocess.run([cmake, "-DCOM=" + com, "-DMAP=" + mapfile, "-DSTACK=%d" % stack,
                             "-P", script], capture_output=True, text=True)
    return result, os.path.exists(com)


def main():
    cmake, script = sys.argv[1], sys.argv[2]
    failures = []
    for bss_end, stack, fits in CASES:
        with tempfile.TemporaryDirectory() as workdir:
            result, kept = run(cmake, script, bss_end, stack, workdir)
        text = result.stdout + result.stderr
        label = "bss_end 0x%x, stack %d" % (bss_end, stack)
        if fits:
            if result.returncode != 0 or not kept or "PROG.COM: 300 bytes" not in text:
                failures.append("%s should fit and report its size: %s" % (label, text))
        else:
            over = bss_end + stack - STACK_TOP
            if result.returncode == 0 or kept or ("by %d bytes" % over) not in text:
                failures.append("%s should fail by %d bytes and remove the image: %s"
                                % (label, over, text))
    for f in failures:
        print("FAIL: " + f, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
