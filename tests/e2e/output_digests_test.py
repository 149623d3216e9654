#!/usr/bin/env python3
"""Every output of scripts/output-digests.sh's sessions against the digests
kept in tests/e2e/output-digests.txt, in one of its three modes: a change to
any output of any program shows here. A change meant to alter outputs updates
the file (--update, every mode) in the same commit, saying why. A mode that
leaves the wire log or the waveform out takes the machine's and the board's
quiet paths: every output it shares with the mode that has them all must be
the same."""

import argparse
import difflib
import os
import subprocess
import sys

# A mode: its name, as in the file, and the settings the script runs with.
MODES = {
    "all": {},
    "no_wire": {"KUVO_DIGEST_NO_WIRE": "1"},
    "no_wire_no_vcd": {"KUVO_DIGEST_NO_WIRE": "1", "KUVO_DIGEST_NO_VCD": "1"},
}
HEADER = """\
# scripts/output-digests.sh's lines for this tree, in each of its modes
# (tests/e2e/output_digests_test.py checks them). A change that alters an
# output updates this file in the same commit and says why in its message:
#   tests/e2e/output_digests_test.py --build build --update
"""


def digests(args, mode):
    env = dict(os.environ, **MODES[mode])
    for name in ("KUVO_DIGEST_NO_WIRE", "KUVO_DIGEST_NO_VCD"):
        if name not in MODES[mode]:
            env.pop(name, None)
    result = subprocess.run([args.script, args.build], env=env, capture_output=True, text=True, timeout=600)
    if result.returncode != 0:
        raise RuntimeError("%s %s failed (%d): %s" % (args.script, args.build, result.returncode, result.stderr))
    return result.stdout.splitlines()


def decoder():
    """The synthesis libmpg123 picks on this CPU (its best), which the audio's
    last bits depend on; the rest of the outputs do not."""
    try:
        out = subprocess.run(["mpg123", "--test-cpu"], capture_output=True, text=True, timeout=30).stdout
    except OSError:
        return "unknown"
    words = out.split(":", 1)[1].split() if ":" in out else []
    return words[0] if words else "unknown"


def kept_decoder(path):
    with open(path) as f:
        for line in f:
            if line.startswith("# decoder: "):
                return line[len("# decoder: "):].strip()
    return None


def read_kept(path):
    """{mode: lines} from the file."""
    kept, mode = {}, None
    with open(path) as f:
        for line in f.read().splitlines():
            if line.startswith("#") or not line:
                continue
            if line.startswith("== "):
                mode = line[3:]
                kept[mode] = []
            elif mode is None:
                raise ValueError("%s: a digest before the first mode" % path)
            else:
                kept[mode].append(line)
    return kept


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    top = os.path.dirname(os.path.dirname(here))
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", required=True, help="the build directory")
    parser.add_argument("--script", default=os.path.join(top, "scripts/output-digests.sh"))
    parser.add_argument("--digests", default=os.path.join(here, "output-digests.txt"))
    parser.add_argument("--update", action="store_true", help="write the file from this build, every mode")
    parser.add_argument("mode", nargs="?", choices=sorted(MODES))
    args = parser.parse_args()

    if args.update:
        with open(args.digests, "w") as f:
            f.write(HEADER)
            f.write("# decoder: %s\n" % decoder())
            for mode in MODES:
                f.write("== %s\n" % mode)
                f.write("".join(line + "\n" for line in digests(args, mode)))
        print("wrote %s" % args.digests)
        return 0
    if not args.mode:
        parser.error("a mode, or --update")
    kept = read_kept(args.digests).get(args.mode)
    if kept is None:
        print("FAIL: %s has no digests of mode %s" % (args.digests, args.mode), file=sys.stderr)
        return 1
    now = digests(args, args.mode)
    here_decoder, then = decoder(), kept_decoder(args.digests)
    if then and here_decoder != then:
        # Another CPU: libmpg123 synthesises with other code, the WAVs differ in their last bits.
        print("note: libmpg123 decodes with %s here, %s where the digests were kept: WAVs not compared"
              % (here_decoder, then))
        kept = [line for line in kept if not line.endswith(".wav")]
        now = [line for line in now if not line.endswith(".wav")]
    if now != kept:
        diff = difflib.unified_diff(kept, now, "kept", "this build", lineterm="")
        print("FAIL: outputs differ from %s (mode %s):\n%s\n"
              "If the change is meant, update the file (--update) in the same commit and say why."
              % (args.digests, args.mode, "\n".join(diff)), file=sys.stderr)
        return 1
    # "digest  name" lines by name.
    def by_name(lines):
        return {name: digest for digest, name in (line.split("  ", 1) for line in lines)}
    watched = by_name(read_kept(args.digests).get("all", []))
    differ = ["%s: %s here, %s with every output on" % (name, digest, watched[name])
              for name, digest in sorted(by_name(now).items())
              if watched.get(name, digest) != digest and not (then and here_decoder != then and name.endswith(".wav"))]
    if differ:
        print("FAIL: on the quiet paths (mode %s) outputs differ from those of mode all:\n%s"
              % (args.mode, "\n".join(differ)), file=sys.stderr)
        return 1
    print("%s: %d digests as kept, those shared with mode all the same" % (args.mode, len(now)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
