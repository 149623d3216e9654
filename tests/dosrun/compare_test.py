#!/usr/bin/env python3
"""The four .COM files on dosrun's CPU against their host builds, on the same
sessions: one table of sessions, each run twice (the DOS binary under dosrun,
the host program) with the same drive, options and key script, and the
outputs the session names compared:
  shots   screens at rest, pixel for pixel
  sdi     every byte the board took in on SDI
  sci     the SCI transfers (reads and writes) in order, with their values
          (a poll that reads what the last read did counts once)
  sci_writes  the SCI writes alone, in order, a write repeated at once
          counting once (keys during playback: where a key lands among the
          stream's polls, and how many passes see it held, follow the pass's
          length)
  wav     the board's audio (sessions with no key during playback)
  tone    the audio's samples over the shorter run (the sine test ends by a
          delay loop on the PIT, a few microseconds apart)
  stdout  what the program wrote to standard output
  no_underrun  neither board's log has an underrun
and always the exit status.

  compare_test.py ... SESSION          passes when every output is the same
  compare_test.py ... --expect-differ SESSION
                                       passes when some output differs (a
                                       faulty .COM, such as the direct link)"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "dosbox"))
import png_indices  # noqa: E402

GAP = "300ms"     # after a browser key, for the next to act
SETTLE = "1s"     # after start-up or leaving a playback
PLAY = "12s"      # any bundled sample plays to its end within this

# Steps: key names, times, ("shot", name). Browser keys are followed by GAP.
def keys(*names):
    steps = []
    for n in names:
        steps += [n, GAP]
    return steps


def shot(name):
    return [("shot", name)]


# The root of the drive lists ., MUSIC, BEEPS, CHORD, LONGSA~1 and NOISE,
# README, RUSSIAN, SWEEP, TONE440, five to a row; the highlight starts on ".".
SESSIONS = {
    "regpeek": dict(program="REGPEEK", host="RegPeek", compare=["sci", "stdout"]),
    "tonprobe": dict(program="TONPROBE", host="tonprobe", compare=["sdi", "tone", "stdout"]),
    "regblink": dict(program="REGBLINK", host="regblink", compare=["sci", "stdout"]),
    "kuvo_browse": dict(
        program="KUVO", host="kuvo", compare=["shots", "sci", "sdi"],
        steps=[SETTLE] + shot("start") + keys("Right", "Right", "Down", "Left") + shot("moved")
        + keys("Up", "Right", "Right", "Right", "Right", "Right") + shot("wrapped")),
    "kuvo_directories": dict(
        program="KUVO", host="kuvo", compare=["shots", "sci", "sdi"],
        steps=[SETTLE] + keys("Right", "Enter") + shot("music") + keys("Right", "Enter") + shot("rock")
        + keys("Enter") + shot("back_in_music") + keys("Left", "Enter") + shot("back_at_root")),
    "kuvo_playlist": dict(
        program="KUVO", host="kuvo", compare=["shots", "sci", "sdi", "wav"],
        steps=[SETTLE] + keys("Right", "Enter", "2") + [PLAY, PLAY] + shot("after_playlist")),
    "kuvo_live_keys": dict(
        program="KUVO", host="kuvo", compare=["shots", "sci_writes"],
        steps=[SETTLE] + keys("Down", "Right", "Right", "Right", "Enter") + ["1s"]
        + keys("U", "U", "I", "K", "L", "O", "P") + ["Esc", SETTLE] + shot("stopped")),
    "kuvo_esc": dict(
        program="KUVO", host="kuvo", compare=["shots"],
        steps=[SETTLE] + keys("Right", "Enter") + ["2s", "Esc", SETTLE] + shot("after_esc")),
    "kuvo_quit": dict(
        program="KUVO", host="kuvo", compare=["stdout"],
        steps=[SETTLE] + keys("Right", "Enter") + ["1s", "1", SETTLE]),
    # At the default speed the CPU feeds 320 kbit/s at 48 kHz with time to spare.
    "kuvo_play_320": dict(
        program="KUVO", host="kuvo", compare=["shots", "sci", "sdi", "wav", "no_underrun"], drive="320",
        steps=[SETTLE] + keys("Right", "Enter") + ["3s"] + shot("after")),
    "kuvo_refused": dict(
        program="KUVO", host="kuvo", compare=["stdout", "sci"], drive="refused",
        steps=[SETTLE] + keys("Enter") + [SETTLE]),
}
# Each bundled MP3 at the root played to its end: (row, column) from the first.
for name, (down, right) in {"beeps": (0, 2), "chord": (0, 3), "long_name": (0, 4), "noise": (1, 0),
                            "russian": (1, 2), "sweep": (1, 3), "tone440": (1, 4)}.items():
    SESSIONS["kuvo_play_" + name] = dict(
        program="KUVO", host="kuvo", compare=["shots", "sci", "sdi", "wav"],
        steps=[SETTLE] + keys(*(["Down"] * down + ["Right"] * right), "Enter") + [PLAY] + shot("after"))


def script(steps, out):
    words = []
    for step in steps:
        words.append("shot:" + os.path.join(out, step[1] + ".png") if isinstance(step, tuple) else step)
    return " ".join(words)


def run(command, out, steps):
    os.makedirs(out)
    files = {k: os.path.join(out, k) for k in ("sdi", "wav", "log")}
    argv = command + ["--sdi-dump", files["sdi"], "--wav", files["wav"], "--board-log", files["log"]]
    if steps:
        argv += ["--keys", script(steps, out)]
    r = subprocess.run(argv, capture_output=True, timeout=600)
    return r, files


def sci_lines(path):
    """The SCI transfers without their times. A register polled again with no
    change between counts once: how often a loop polls follows how long its
    pass takes, which the CPU's instructions lengthen."""
    lines = []
    with open(path) as f:
        for line in f:
            parts = line.split()
            if len(parts) >= 2 and parts[1].startswith("sci-"):
                transfer = " ".join(parts[1:])
                if not (transfer.startswith("sci-read") and lines and lines[-1] == transfer):
                    lines.append(transfer)
    return lines


def sci_writes(path):
    """The SCI writes alone, a write repeated at once counting once: a key
    held acts again in every pass of the loop while it is down."""
    writes = []
    for t in sci_lines(path):
        if t.startswith("sci-write") and not (writes and writes[-1] == t):
            writes.append(t)
    return writes


def wav_samples(path):
    with open(path, "rb") as f:
        data = f.read()
    return data[44:]


def compare(session, dos, host, dos_files, host_files, dos_out, host_out):
    problems = []
    if dos.returncode != host.returncode:
        problems.append("exit status %d, host %d (stderr: %s)" % (
            dos.returncode, host.returncode, dos.stderr.decode(errors="replace").strip()))
    for what in session["compare"]:
        if what == "stdout" and dos.stdout != host.stdout:
            problems.append("stdout differs:\n  dosrun %r\n  host   %r" % (dos.stdout[-300:], host.stdout[-300:]))
        elif what == "sdi":
            if open(dos_files["sdi"], "rb").read() != open(host_files["sdi"], "rb").read():
                problems.append("SDI dumps differ (%d and %d bytes)" % (
                    os.path.getsize(dos_files["sdi"]), os.path.getsize(host_files["sdi"])))
        elif what == "sci":
            a, b = sci_lines(dos_files["log"]), sci_lines(host_files["log"])
            if a != b:
                first = next((i for i in range(min(len(a), len(b))) if a[i] != b[i]), min(len(a), len(b)))
                problems.append("SCI transfers differ at #%d: dosrun %s, host %s (%d and %d transfers)" % (
                    first, a[first] if first < len(a) else "(end)", b[first] if first < len(b) else "(end)",
                    len(a), len(b)))
        elif what == "sci_writes":
            a, b = sci_writes(dos_files["log"]), sci_writes(host_files["log"])
            if a != b:
                problems.append("SCI writes differ: dosrun %s, host %s" % (a, b))
        elif what == "no_underrun":
            for label, files in (("dosrun", dos_files), ("host", host_files)):
                with open(files["log"]) as f:
                    underruns = sum(1 for line in f if " underrun " in line)
                if underruns:
                    problems.append("%s: %d underruns" % (label, underruns))
        elif what == "wav":
            if open(dos_files["wav"], "rb").read() != open(host_files["wav"], "rb").read():
                problems.append("WAVs differ (%d and %d bytes)" % (
                    os.path.getsize(dos_files["wav"]), os.path.getsize(host_files["wav"])))
        elif what == "tone":
            a, b = wav_samples(dos_files["wav"]), wav_samples(host_files["wav"])
            n = min(len(a), len(b))
            if a[:n] != b[:n] or abs(len(a) - len(b)) > 64:
                problems.append("the tone's samples differ (%d and %d bytes)" % (len(a), len(b)))
        elif what == "shots":
            names = sorted(s[1] for s in session["steps"] if isinstance(s, tuple))
            for name in names:
                pa, pb = os.path.join(dos_out, name + ".png"), os.path.join(host_out, name + ".png")
                if not os.path.exists(pa) or not os.path.exists(pb):
                    problems.append("screen %s missing" % name)
                    continue
                sa, sb = png_indices.read(pa), png_indices.read(pb)
                if sa.pixels != sb.pixels:
                    problems.append("screen %s differs" % name)
    return problems


def drive(kind, library, fixtures, work):
    if kind == "320":
        d = os.path.join(work, "320")
        os.makedirs(d)
        shutil.copy(os.path.join(fixtures, "stereo-48k-320.mp3"), os.path.join(d, "S320.MP3"))
        return d
    if kind == "refused":
        d = os.path.join(work, "refused")
        os.makedirs(d)
        with open(os.path.join(d, "BAD.MP3"), "wb") as f:
            f.write(b"\xff\x10 no stream here" * 64)
        return d
    return library


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--dosrun", required=True)
    parser.add_argument("--bin-dir", required=True, help="the host programs")
    parser.add_argument("--dos-dir", required=True, help="the .COM files")
    parser.add_argument("--library", required=True, help="drive D: a copy of the bundled samples")
    parser.add_argument("--fixtures", required=True, help="tests/fixtures")
    parser.add_argument("--expect-differ", action="store_true")
    parser.add_argument("--keep", action="store_true")
    parser.add_argument("session", choices=sorted(SESSIONS))
    args = parser.parse_args()
    session = SESSIONS[args.session]
    work = tempfile.mkdtemp(prefix="dosrun-compare-")
    try:
        d = drive(session.get("drive"), args.library, args.fixtures, work)
        common = ["--headless", "--drive-d", d]
        steps = session.get("steps")
        dos_out, host_out = os.path.join(work, "dos"), os.path.join(work, "host")
        dos, dos_files = run([args.dosrun] + common + [os.path.join(args.dos_dir, session["program"] + ".COM")],
                             dos_out, steps)
        # The bench programs read no drive.
        host_common = common if session["host"] == "kuvo" else ["--headless"]
        host, host_files = run([os.path.join(args.bin_dir, session["host"])] + host_common, host_out, steps)
        problems = compare(session, dos, host, dos_files, host_files, dos_out, host_out)
    finally:
        if args.keep:
            print("kept " + work)
        else:
            shutil.rmtree(work, ignore_errors=True)
    if args.expect_differ:
        if not problems:
            print("FAIL: %s: every output is the same, though the .COM was expected to differ" % args.session,
                  file=sys.stderr)
            return 1
        print("%s differs as expected: %s" % (args.session, problems[0]))
        return 0
    for p in problems:
        print("FAIL: %s: %s" % (args.session, p), file=sys.stderr)
    if not problems:
        print("%s: %s and the exit status the same" % (args.session, ", ".join(session["compare"])))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
