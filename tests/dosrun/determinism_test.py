#!/usr/bin/env python3
"""dosrun gives the same bytes for the same inputs: every output of a session
byte for byte the same when it runs again, when it runs beside busy
processes, and (realtime) paced to the wall clock instead of fast. Virtual
time comes from instructions counted, never from the host's speed. And the
same with an idle loop's passes counted as with each of them run
(every_instruction; with no wire log, which would have every poll run)."""

import argparse
import filecmp
import multiprocessing
import os
import shutil
import subprocess
import sys
import tempfile

OUTPUTS = ["wire", "board-log", "sdi-dump", "wav", "vcd", "screenshot", "console-dump"]
EXTENSION = {"wav": ".wav", "screenshot": ".png", "vcd": ".vcd"}


def burn(seconds):
    import time
    end = time.time() + seconds
    while time.time() < end:
        pass


def run(dosrun, program, drive, keys, out, extra, outputs=OUTPUTS):
    os.makedirs(out)
    argv = [dosrun, "--headless", "--drive-d", drive] + extra
    for o in outputs:
        argv += ["--" + o, os.path.join(out, o + EXTENSION.get(o, ".txt"))]
    if keys:
        argv += ["--keys", keys]
    r = subprocess.run(argv + [program], capture_output=True, timeout=600)
    return r.returncode, r.stdout


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--dosrun", required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--drive", required=True)
    parser.add_argument("--keys", default="")
    parser.add_argument("case", choices=["again_and_loaded", "realtime", "every_instruction"])
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="dosrun-determinism-")
    failures = []
    try:
        unlogged = [o for o in OUTPUTS if o != "wire"]
        if args.case == "every_instruction":
            first = run(args.dosrun, args.program, args.drive, args.keys, os.path.join(work, "a"), [], unlogged)
        else:
            first = run(args.dosrun, args.program, args.drive, args.keys, os.path.join(work, "a"), [])
        if args.case == "every_instruction":
            each = run(args.dosrun, args.program, args.drive, args.keys, os.path.join(work, "b"),
                       ["--every-instruction"], unlogged)
            paced = run(args.dosrun, args.program, args.drive, args.keys, os.path.join(work, "c"),
                        ["--realtime"], unlogged)
            others = [("every instruction run", "b", each), ("counted, realtime", "c", paced)]
        elif args.case == "again_and_loaded":
            second = run(args.dosrun, args.program, args.drive, args.keys, os.path.join(work, "b"), [])
            busy = [multiprocessing.Process(target=burn, args=(20,)) for _ in range(os.cpu_count() or 2)]
            for p in busy:
                p.start()
            try:
                third = run(args.dosrun, args.program, args.drive, args.keys, os.path.join(work, "c"), [])
            finally:
                for p in busy:
                    p.terminate()
            others = [("again", "b", second), ("under load", "c", third)]
        else:
            paced = run(args.dosrun, args.program, args.drive, args.keys, os.path.join(work, "b"), ["--realtime"])
            others = [("realtime", "b", paced)]
        for label, folder, result in others:
            if result != first:
                failures.append("%s: exit status or stdout differ" % label)
            for name in sorted(os.listdir(os.path.join(work, "a"))):
                if not filecmp.cmp(os.path.join(work, "a", name), os.path.join(work, folder, name), shallow=False):
                    failures.append("%s: %s differs" % (label, name))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for f in failures:
        print("FAIL: " + f, file=sys.stderr)
    if not failures:
        print("%s: every output byte for byte the same" % args.case)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
