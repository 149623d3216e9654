#!/usr/bin/env python3
"""The build's check of a .COM link (runtime/dos/check_com.py), on the objects
of INLINE.COM, whose two units share an inline variable:
  - linked to an ELF image and made flat with objcopy, as the build does: passes;
  - linked straight to a flat binary (ld 2.40 then sends one unit's references
    to the copy it discarded, address 0): fails, naming the address;
  - an image with a reference left unresolved: fails, naming it."""

import argparse
import os
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True


def run(*command):
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def check(checker, elf, com):
    r = subprocess.run([sys.executable, checker, elf, com], capture_output=True, text=True)
    return r.returncode, r.stderr


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--ld", required=True)
    parser.add_argument("--objcopy", required=True)
    parser.add_argument("--as", dest="assembler", required=True, help="g++ to assemble with")
    parser.add_argument("--script", required=True, help="runtime/dos/com.ld")
    parser.add_argument("--checker", required=True)
    parser.add_argument("objects", nargs="+", help="crt0, the program's objects, the run-time archive")
    args = parser.parse_args()
    link = [args.ld, "-m", "elf_i386", "--gc-sections", "--no-warn-rwx-segments"]
    failures = []
    with tempfile.TemporaryDirectory() as work:
        elf, com = os.path.join(work, "p.elf"), os.path.join(work, "p.com")
        run(*link, "-T", args.script, "--emit-relocs", "-o", elf, *args.objects)
        run(args.objcopy, "-O", "binary", elf, com)
        status, err = check(args.checker, elf, com)
        if status != 0:
            failures.append("the build's own link fails the check:\n" + err)

        # The same script straight to a flat binary is the link that misplaced
        # references.
        with open(args.script) as f:
            direct = f.read().replace("OUTPUT_FORMAT(elf32-i386)", "OUTPUT_FORMAT(binary)")
        if direct == open(args.script).read():
            failures.append("the script names no ELF output to replace")
        direct_script, direct_com = os.path.join(work, "direct.ld"), os.path.join(work, "direct.com")
        with open(direct_script, "w") as f:
            f.write(direct)
        run(*link, "-T", direct_script, "-o", direct_com, *args.objects)
        status, err = check(args.checker, elf, direct_com)
        if status != 1 or "differs from the image at 0x" not in err:
            failures.append("a direct binary link passes the check (status %d):\n%s" % (status, err))

        # A reference nothing defines resolves to 0 when the link is told to
        # let it through.
        stray_src, stray_obj = os.path.join(work, "stray.s"), os.path.join(work, "stray.o")
        with open(stray_src, "w") as f:
            f.write('.code16\n.section .text.stray,"ax"\n.globl stray\nstray: movw nowhere, %ax\n')
        run(args.assembler, "-m16", "-c", stray_src, "-o", stray_obj)
        stray_elf, stray_com = os.path.join(work, "stray.elf"), os.path.join(work, "stray.com")
        run(*link, "-T", args.script, "--emit-relocs", "--undefined=stray",
            "--unresolved-symbols=ignore-all", "-o", stray_elf, *args.objects, stray_obj)
        run(args.objcopy, "-O", "binary", stray_elf, stray_com)
        status, err = check(args.checker, stray_elf, stray_com)
        if status != 1 or "undefined symbol" not in err:
            failures.append("an unresolved reference passes the check (status %d):\n%s" % (status, err))
    for failure in failures:
        print("FAIL: " + failure, file=sys.stderr)
    if not failures:
        print("the build's link passes; a direct binary link and an unresolved reference fail")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
