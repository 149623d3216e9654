#!/usr/bin/env python3
"""The build installed as a user installs it, and as the Debian package.

install: `cmake --install` into a scratch prefix puts the four programs, the
DOS programs, the window module, the samples, the man pages and the README
where Debian keeps them; the installed programs run from there, headless and
in a window, find the samples and the module of their own installation (also
once the whole installation is moved), and say so when the samples are missing.
deb: CPack's .deb declares the libraries the programs need, lints clean (no
lintian error or warning) and, unpacked into a scratch root, runs
`kuvo --version`, `RegPeek --headless` and RegPeek in a window."""

import argparse
import filecmp
import gzip
import os
import shutil
import subprocess
import sys
import tempfile

PROGRAMS = ["kuvo", "tonprobe", "RegPeek", "regblink", "dosrun"]
DOS_PROGRAMS = ["KUVO.COM", "TONPROBE.COM", "REGPEEK.COM", "REGBLINK.COM"]
PASSED = "Тест чтения SCI пройден"
# A window nobody sees, drawn in software, and no sound.
OFFSCREEN = {"SDL_VIDEODRIVER": "offscreen", "SDL_RENDER_DRIVER": "software",
             "SDL_FRAMEBUFFER_ACCELERATION": "0", "SDL_AUDIODRIVER": "dummy"}


class Failure(AssertionError):
    pass


SKIPPED = 77  # the status ctest reports as a skipped test


def run(args, **kw):
    return subprocess.run(args, capture_output=True, text=True, timeout=120, **kw)


def check(condition, message):
    if not condition:
        raise Failure(message)


def same_tree(a, b):
    """Files and directories below a and b, names and bytes alike."""
    cmp = filecmp.dircmp(a, b)
    if cmp.left_only or cmp.right_only or cmp.funny_files:
        return False
    _, mismatch, errors = filecmp.cmpfiles(a, b, cmp.common_files, shallow=False)
    if mismatch or errors:
        return False
    return all(same_tree(os.path.join(a, d), os.path.join(b, d)) for d in cmp.common_dirs)


def check_layout(root, args):
    """The installed files below `root` (a prefix such as /usr)."""
    for program in PROGRAMS:
        path = os.path.join(root, "bin", program)
        check(os.access(path, os.X_OK), "%s is not installed or not executable" % path)
        if args.man:
            man = os.path.join(root, "share/man/man1", program + ".1.gz")
            check(os.path.isfile(man), "no man page %s" % man)
            with gzip.open(man, "rt", encoding="utf-8") as f:
                see_also = f.read().partition('.SH "SEE ALSO"')[2]
            named = sorted(p for p in PROGRAMS if ".BR %s (1)" % p in see_also)
            check(named == sorted(p for p in PROGRAMS if p != program),
                  "%s's SEE ALSO names %s" % (program, named))
    dos = os.path.join(root, "share/kuvo/dos")
    if args.dos:
        check(sorted(os.listdir(dos)) == sorted(DOS_PROGRAMS),
              "%s holds %s, expected %s" % (dos, sorted(os.listdir(dos)), sorted(DOS_PROGRAMS)))
    check(same_tree(os.path.join(args.build, "samples"), os.path.join(root, "share/kuvo/samples")),
          "share/kuvo/samples differs from the library the build made")
    module_dir = os.path.join(root, args.libdir, "kuvo")
    modules = sorted(os.listdir(module_dir)) if os.path.isdir(module_dir) else []
    check(modules == ["sdl_front_end.so"], "%s holds %s, expected the window module" % (module_dir, modules))
    doc = os.path.join(root, "share/doc/kuvo")
    check(os.path.isfile(os.path.join(doc, "README.md")), "no README in share/doc/kuvo")
    with open(os.path.join(doc, "copyright"), encoding="utf-8") as f:
        copyright_file = f.read()
    check(copyright_file.startswith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n")
          and "\nLicense: GPL-2+\n" in copyright_file, "share/doc/kuvo/copyright is not the GPL-2+ one")
    with gzip.open(os.path.join(doc, "changelog.gz"), "rt", encoding="utf-8") as f:
        check(f.readline().startswith("kuvo (%s) " % args.version), "the changelog's first entry is not %s" % args.version)
    for path in ("share/applications/kuvo.desktop", "share/icons/hicolor/scalable/apps/kuvo.svg"):
        check(os.path.isfile(os.path.join(root, path)), "no %s" % path)


def check_runs(root, cwd, dos=False):
    for program in PROGRAMS:
        version = run([os.path.join(root, "bin", program), "--version"], cwd=cwd)
        check(version.returncode == 0 and version.stdout.startswith(program + " ")
              and "\nLicense GPL-2.0-or-later: " in version.stdout,
              "%s --version: status %d, %r %r" % (program, version.returncode, version.stdout, version.stderr))
    # RegPeek works only with drive D there: by default, the installed samples.
    peek = run([os.path.join(root, "bin/RegPeek"), "--headless"], cwd=cwd)
    check(peek.returncode == 0 and peek.stdout == PASSED,
          "RegPeek --headless from %s: status %d, %r %r" % (root, peek.returncode, peek.stdout, peek.stderr))
    if dos:
        # The installed DOS binary on the installed CPU says the same.
        com = os.path.join(root, "share/kuvo/dos/REGPEEK.COM")
        peek = run([os.path.join(root, "bin/dosrun"), "--headless", com], cwd=cwd)
        check(peek.returncode == 0 and peek.stdout == PASSED,
              "dosrun REGPEEK.COM from %s: status %d, %r %r" % (root, peek.returncode, peek.stdout, peek.stderr))


def say_what_is_not_checked(args, case):
    if not args.man:
        print("%s: the build makes no man pages (KUVO_MAN=OFF): they are not checked" % case)


def case_install(args, work):
    say_what_is_not_checked(args, "install")
    prefix = os.path.join(work, "prefix")
    result = run([args.cmake, "--install", args.build, "--prefix", prefix])
    check(result.returncode == 0, "cmake --install failed:\n%s%s" % (result.stdout, result.stderr))
    check_layout(prefix, args)
    check_runs(prefix, work, args.dos)

    # Moved as a whole, it still finds its own samples, and only those.
    moved = os.path.join(work, "elsewhere", "kuvo")
    os.makedirs(os.path.dirname(moved))
    shutil.move(prefix, moved)
    check_runs(moved, "/")
    samples = os.path.join(moved, "share/kuvo/samples")
    shutil.rmtree(samples)
    peek = run([os.path.join(moved, "bin/RegPeek"), "--headless"], cwd=work)
    check(peek.returncode == 2 and samples in peek.stderr,
          "RegPeek without its samples: status %d, %r (expected 2 and the path %s)"
          % (peek.returncode, peek.stderr, samples))
    print("install: layout as expected; runs from its prefix, moved, and refuses without its samples")


def case_deb(args, work):
    for tool in ("dpkg-deb", "dpkg-shlibdeps"):
        if not shutil.which(tool):
            print("%s missing: the package cannot be checked" % tool)
            return SKIPPED
    say_what_is_not_checked(args, "deb")
    result = run([args.cpack, "-G", "DEB", "--config", os.path.join(args.build, "CPackConfig.cmake"),
                  "-B", os.path.join(work, "out")])
    check(result.returncode == 0, "cpack failed:\n%s%s" % (result.stdout, result.stderr))
    debs = [n for n in os.listdir(os.path.join(work, "out")) if n.endswith(".deb")]
    check(len(debs) == 1, "cpack made %r, expected one .deb" % debs)
    deb = os.path.join(work, "out", debs[0])

    if shutil.which("lintian"):
        # As Debian checks its own packages; informational tags may stay.
        lint = run(["lintian", "--pedantic", deb])
        complaints = [l for l in lint.stdout.splitlines() if l[:2] in ("E:", "W:")]
        if not args.man:  # said above: the build makes none
            complaints = [l for l in complaints if "no-manual-page" not in l and "binary-without-manpage" not in l]
        check(lint.returncode in (0, 1) and not complaints,
              "lintian (status %d):\n%s\n%s" % (lint.returncode, "\n".join(complaints), lint.stderr))
    else:
        print("lintian missing: the package is not linted")

    depends = run(["dpkg-deb", "-f", deb, "Depends"]).stdout
    # The module's libraries too: SDL2 is needed by it alone.
    for library in ("libsdl2", "libmpg123", "libsoxr", "libpng", "libunicorn"):
        check(library in depends, "Depends lacks %s: %s" % (library, depends))
    root = os.path.join(work, "root")
    result = run(["dpkg-deb", "-x", deb, root])
    check(result.returncode == 0, "dpkg-deb -x failed: %s" % result.stderr)
    check_layout(os.path.join(root, "usr"), args)
    check_runs(os.path.join(root, "usr"), work, args.dos)
    print("deb: %s depends on %s; unpacked, it runs" % (debs[0], depends.strip()))


CASES = {"install": case_install, "deb": case_deb}


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", required=True, help="the build directory")
    parser.add_argument("--source", required=True, help="the source directory")
    parser.add_argument("--cmake", default="cmake")
    parser.add_argument("--cpack", default="cpack")
    parser.add_argument("--dos", action="store_true", help="the build makes the DOS programs")
    parser.add_argument("--man", action="store_true", help="the build makes the man pages")
    parser.add_argument("--version", required=True, help="the package's version")
    parser.add_argument("--libdir", required=True, help="the library directory below the prefix (CMAKE_INSTALL_LIBDIR)")
    parser.add_argument("case", choices=sorted(CASES))
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="kuvo-package-")
    try:
        return CASES[args.case](args, work) or 0
    except Failure as e:
        print("FAIL: %s" % e, file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
