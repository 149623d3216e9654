#!/usr/bin/env python3
"""DOS and BIOS services on dosrun, one small nasm program per group
(tests/dosrun/programs): each is assembled, run headless on a drive D made
for it and a fresh drive C, and its standard output, exit status, error line
and what it left on C compared with what DOS and the BIOS would give."""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

# Drive D of every case: a few files and directories.
DRIVE_D = {
    "README.TXT": b"readme of the test drive\r\n",
    "A.MP3": b"a", "B.MP3": b"b", "BIG.MP3": b"big", "C.TXT": b"c",
    "MUSIC/": None,
    "SUB/X.MP3": b"x", "SUB/YY.MP3": b"yy",
}

CASES = {
    "files": dict(
        program="files.asm",
        stdout="""create C:\\TEST.TXT: ok 0005
write 5: ok 0005
close: ok 3E05
close again: err 0006
open C:\\TEST.TXT read/write: ok 0005
seek to end: ok 0005
seek to 1: ok 0001
read rest: ok 0004
ello
file time: ok 5700
open D:\\README.TXT: ok 0005
read 8: ok 0008
readme o
open D:\\README.TXT for writing: err 0005
create D:\\NEW.TXT: err 0005
delete D:\\README.TXT: err 0005
attributes of D:\\README.TXT: 0020
open C:\\NONE.TXT: err 0002
open C:\\NODIR\\X.TXT: err 0003
open with access code 7: err 000C
close handle 99: err 0006
rename across drives: err 0011
rename to C:\\RENAMED.TXT: ok 5611
delete C:\\RENAMED.TXT: ok 4111
delete it again: err 0002
drive after selecting D: ok 1903
chdir MUSIC: ok 3B03
getcwd: ok 0100
MUSIC
chdir NODIR: err 0003
device info of stdout: 80D3
""",
        drive_c={"KEPT.TXT": b"hello"}),
    "find": dict(
        program="find.asm",
        stdout="""D:\\*.MP3 A.MP3 B.MP3 BIG.MP3: err 0012
D:\\*.* A.MP3 B.MP3 BIG.MP3 C.TXT README.TXT: err 0012
D:\\*.* A.MP3 B.MP3 BIG.MP3 C.TXT MUSIC/ README.TXT SUB/: err 0012
D:\\SUB\\*.* ./ ../ X.MP3 YY.MP3: err 0012
D:\\SUB\\?.MP3 X.MP3: err 0012
D:\\B*: err 0012
D:\\*.XYZ: err 0012
D:\\NOPE\\*.*: err 0003
D:\\*.*: err 0012
C:\\*.*: err 0012
"""),
    "memory": dict(
        program="memory.asm",
        stdout="""shrink own block to 1000h: ok 4A00
allocate 100h: ok 1123
allocate 200h: ok 1224
allocate FFFFh: err 0008
largest: 8BDB
free the first: ok 49DB
grow the second to 300h: ok 4ADB
grow the second to F000h: err 0008
most it can be: 8DDC
allocate 80h in the freed room: ok 1123
past the first by: 0000
free segment 0: err 0009
PSP less CS: 0000
"""),
    "tick": dict(
        program="tick.asm",
        # Two seconds of waiting on the tick: the time, not the instructions, is what it counts.
        options=["--cycles", "20000"],
        both_ways=True,
        stdout="""ticks counted: 0024
int 1Ch calls: 0024
calls after unhooking: 0000
0040:006C less int 1Ah: 0000
seconds and hundredths: 0203
"""),
    "keys": dict(
        program="keys.asm",
        keys="300ms A 200ms B 200ms +LShift 100ms C 200ms D 200ms 3 400ms -LShift 200ms Enter",
        both_ways=True,
        stdout="""key: 1E61
key: 3062
key: 2E43
key: 2044
int 16h 01h sees: 0144
shift state, shift held: 0002
make codes seen by the hook: 0005
key after unhooking: 0423
make codes seen since: 0005
"""),
    "text": dict(
        program="text.asm",
        stdout="""ABC to the dollar
through handle 1
written: 0014
cursor after the teletype: 0A21
cursor after write-char: 0C05
video mode and columns: 5003
""",
        console={10: " " * 20 + "BIOS teletypecursor after the teletype: 0A21", 12: " " * 5 + "*****"}),
    "vga": dict(
        program="vga.asm",
        stdout="00FF 0000 00FF 0000 00FA 000A 00FA 000A 0021 0021 0021 0021 00FA 000A 00FA 000A "
               "00F0 0000 0000 00F0 0000 003C 003C 0000 00F0 00FA 00FF 0000 00FF 0000 \n"),
    "exe": dict(
        program="exe.asm", exe=True, status=3,
        stdout="data found through a relocation\nand a far call through another\n"),
    "exit_status": dict(program="exits.asm", args=["*", "tail"], status=ord("*"),
                        stdout="tail length: 0007\n * tail\n"),
    "exit_return": dict(program="exits.asm", args=["R"], status=0, stdout="tail length: 0002\n R\n"),
    "exit_int20": dict(program="exits.asm", args=["T"], status=0, stdout="tail length: 0002\n T\n"),
    "exit_function0": dict(program="exits.asm", args=["Z"], status=0, stdout="tail length: 0002\n Z\n"),
    "tail_too_long": dict(program="exits.asm", args=["x" * 130], status=2, stdout="",
                          stderr="the arguments are longer than DOS's command line"),
    # Idle loops end where their waits end, to the instruction, whether their
    # passes run or are counted: the same lines both ways.
    "idle": dict(
        program="idle.asm",
        keys="1s +Space 1s -Space 1s A 1s B 1s",
        options=["--cycles", "20000"],
        both_ways=True,
        stdout="""timer: 963C
tick: 0012
passes counted before settling: 1388
timer: 2C80
tick: 0024
flipped: 0000
timer: C2C8
tick: 0036
key: 1E61
timer: 4166
tick: 0049
passes, modulo 65536: 942B
timer: FFFC
tick: 0052
"""),
    "unmodelled": dict(program="unmodelled.asm", status=2, stdout="before\n",
                       stderr="dosrun: int 21h function 5Dh at 0122:019C is not modelled\n"),
}


def make_tree(root, files):
    os.makedirs(root)
    for path, data in files.items():
        full = os.path.join(root, *path.rstrip("/").split("/"))
        if data is None:
            os.makedirs(full, exist_ok=True)
            continue
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as f:
            f.write(data)


def tree_of(root):
    found = {}
    for directory, _, names in os.walk(root):
        for name in names:
            full = os.path.join(directory, name)
            with open(full, "rb") as f:
                found[os.path.relpath(full, root)] = f.read()
    return found


def check(args, case, work, binary, d, c, way):
    """One run of the case's program: what it got wrong."""
    problems = []
    dump = os.path.join(work, "console.txt")
    argv = [args.dosrun, "--headless"] + way + ["--drive-d", d, "--drive-c", c, "--console-dump", dump]
    if "keys" in case:
        argv += ["--keys", case["keys"]]
    argv += case.get("options", [])
    r = subprocess.run(argv + [binary] + case.get("args", []), capture_output=True, timeout=120)
    stdout = r.stdout.decode("utf-8", "replace").replace("\r\n", "\n")
    if r.returncode != case.get("status", 0):
        problems.append("exit status %d, expected %d (stderr: %s)" % (
            r.returncode, case.get("status", 0), r.stderr.decode(errors="replace").strip()))
    if stdout != case["stdout"]:
        problems.append("stdout:\n%s\nexpected:\n%s" % (stdout, case["stdout"]))
    stderr = r.stderr.decode(errors="replace")
    if "stderr" in case and case["stderr"] not in stderr:
        problems.append("stderr %r lacks %r" % (stderr, case["stderr"]))
    if "drive_c" in case and tree_of(c) != case["drive_c"]:
        problems.append("drive C holds %r, expected %r" % (tree_of(c), case["drive_c"]))
    if "console" in case:
        lines = open(dump, encoding="utf-8").read().split("\n") if os.path.exists(dump) else []
        for row, text in case["console"].items():
            if row >= len(lines) or lines[row] != text:
                problems.append("screen row %d: %r, expected %r" % (
                    row, lines[row] if row < len(lines) else None, text))
    label = " ".join(way)
    return [(label + ": " if label else "") + p for p in problems]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--dosrun", required=True)
    parser.add_argument("--nasm", required=True)
    parser.add_argument("case", choices=sorted(CASES))
    args = parser.parse_args()
    case = CASES[args.case]
    work = tempfile.mkdtemp(prefix="dosrun-services-")
    problems = []
    try:
        name = os.path.splitext(case["program"])[0].upper() + (".EXE" if case.get("exe") else ".COM")
        binary = os.path.join(work, name)
        subprocess.run([args.nasm, "-f", "bin", "-I", os.path.join(HERE, "programs") + "/",
                        os.path.join(HERE, "programs", case["program"]), "-o", binary], check=True)
        d, c = os.path.join(work, "d"), os.path.join(work, "c")
        make_tree(d, DRIVE_D)
        os.makedirs(c)
        ways = [[], ["--every-instruction"]] if case.get("both_ways") else [[]]
        for way in ways:
            problems += check(args, case, work, binary, d, c, way)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for p in problems:
        print("FAIL: %s: %s" % (args.case, p), file=sys.stderr)
    if not problems:
        print("%s: as DOS and the BIOS give it" % args.case)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
