#!/usr/bin/env python3
"""Public-domain tunes played by a small synthesiser made of sox's synth effect.

    tunes.py NAME RATE OUT.wav     render one tune (16-bit stereo WAV at RATE Hz)
    tunes.py --list                the tune names

A tune is a few voices; a voice is one instrument playing a line of notes,
rendered by one sox run (each note a chain of its own, the chains played one
after another), and the voices are mixed, given a little room and
normalised. sox runs with -R, so the same sox gives the same bytes.

Notes: NAME[#|b]OCTAVE[:BEATS] (A4 is 440 Hz; BEATS default 1), r for a
rest, several names joined by + for a chord (C3+G3:2)."""

import re
import subprocess
import sys
import tempfile
import os

NOTE = re.compile(r"^([A-G])([#b]?)(-?\d)$")
STEPS = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}

# What each instrument sounds like: the synth tones of one note and the
# note's envelope (attack and release in seconds).
INSTRUMENTS = {
    # Plucked string: a lute, a harpsichord, a balalaika.
    "pluck": (lambda f: ["pluck", f], 0.002, 0.04),
    # A soft organ: a sine and its octave.
    "organ": (lambda f: ["sine", f, "sine", "mix", 2 * f], 0.02, 0.08),
    # A flute-like lead: a triangle.
    "flute": (lambda f: ["triangle", f], 0.03, 0.06),
    # A reedy lead for dances: a square, its edge taken off later by a low-pass.
    "reed": (lambda f: ["square", f], 0.005, 0.03),
    # A round bass.
    "bass": (lambda f: ["triangle", f], 0.005, 0.06),
}


def frequency(name):
    m = NOTE.match(name)
    if not m:
        raise SystemExit("tunes.py: bad note %r" % name)
    semitones = STEPS[m.group(1)] + {"#": 1, "b": -1, "": 0}[m.group(2)] + 12 * (int(m.group(3)) - 4)
    return 440.0 * 2 ** (semitones / 12)


def notes(text):
    """(frequencies, beats) for each note of a line; no frequencies for a rest."""
    out = []
    for token in text.split():
        name, _, beats = token.partition(":")
        out.append(([] if name == "r" else [frequency(n) for n in name.split("+")], float(beats or 1)))
    return out


def voice_effects(instrument, line, bpm):
    tones, attack, release = INSTRUMENTS[instrument]
    chains = []
    for freqs, beats in notes(line):
        seconds = "%.5f" % (beats * 60.0 / bpm)
        if not freqs:
            chains.append(["synth", seconds, "sine", "0"])
            continue
        synth = ["synth", seconds]
        for i, f in enumerate(freqs):
            parts = ["%.3f" % p if isinstance(p, float) else p for p in tones(f)]
            # Every tone after the first of a chord mixes with those before.
            if i and parts[1] != "mix":
                parts = parts[:1] + ["mix"] + parts[1:]
            synth += parts
        # A chord's tones add up: each the quieter for it.
        chains.append(synth + ["fade", "q", str(attack), seconds, str(release), "vol", "%.3f" % (0.7 / len(freqs))])
    effects = []
    for chain in chains:
        if effects:
            effects.append(":")
        effects += chain
    return effects


def render(name, rate, out):
    tune = TUNES[name]
    with tempfile.TemporaryDirectory() as work:
        mix = []
        for i, (instrument, volume, line) in enumerate(tune["voices"]):
            wav = os.path.join(work, "voice%d.wav" % i)
            subprocess.run(["sox", "-R", "-n", "-r", str(rate), "-c", "1", "-e", "floating-point", "-b", "32", wav]
                           + voice_effects(instrument, line, tune["bpm"]), check=True)
            # Room for the voices to add up without clipping.
            mix += ["-v", "%.3f" % (volume / len(tune["voices"])), wav]
        if len(mix) > 3:
            mix = ["-m"] + mix
        # Stereo first: the fade's end is reckoned in the chain's own channels.
        subprocess.run(["sox", "-R"] + mix + ["-b", "16", out, "remix", "1", "1"] + tune.get("effects", [])
                       + ["gain", "-n", "-8", "reverb", "35", "50", "70", "gain", "-n", "-1",
                          "fade", "q", "0.02", "-0", "1.5"], check=True)


def repeat(line, times):
    return " ".join([line] * times)


def transpose(line, shift):
    """The line `shift` octaves up (down when negative)."""
    def note(name):
        m = NOTE.match(name)
        return name if not m else "%s%s%d" % (m.group(1), m.group(2), int(m.group(3)) + shift)
    out = []
    for token in line.split():
        name, colon, beats = token.partition(":")
        out.append("+".join(note(n) for n in name.split("+")) + colon + beats)
    return " ".join(out)


# ---- the tunes --------------------------------------------------------------------

# J. S. Bach, Prelude in C major, BWV 846: each bar's chord broken in the same
# figure twice, its lowest note held beneath.
BACH_CHORDS = """C4 E4 G4 C5 E5 | C4 D4 A4 D5 F5 | B3 D4 G4 D5 F5 | C4 E4 G4 C5 E5 |
C4 E4 A4 E5 A5 | C4 D4 F#4 A4 D5 | B3 D4 G4 D5 G5 | B3 C4 E4 G4 C5 | A3 C4 E4 G4 C5 |
D3 A3 D4 F#4 C5 | G3 B3 D4 G4 B4 | G3 Bb3 E4 G4 C#5 | F3 A3 D4 A4 D5 | F3 Ab3 D4 F4 B4 |
E3 G3 C4 G4 C5 | E3 F3 A3 C4 F4 | D3 F3 A3 C4 F4 | G2 D3 G3 B3 F4 | C3 E3 G3 C4 E4 |
C3 G3 Bb3 C4 E4 | F2 F3 A3 C4 E4 | F#2 C3 A3 C4 Eb4 | Ab2 F3 B3 C4 D4 | G2 F3 G3 B3 D4 |
G2 E3 G3 C4 E4 | G2 D3 G3 C4 F4 | G2 D3 G3 B3 F4 | G2 Eb3 A3 C4 F#4 | G2 E3 G3 C4 G4 |
G2 D3 G3 C4 F4 | G2 D3 G3 B3 F4 | C2 C3 G3 Bb3 E4"""


def bach():
    bars = [bar.split() for bar in BACH_CHORDS.split("|")]
    figure = " ".join(" ".join("%s:.25" % n for n in (b + b[2:]) * 2) for b in bars)
    held = " ".join("%s:4" % b[0] for b in bars)
    ending = "C2+C3+E3+G3+C4+E4:6"
    return {"bpm": 108, "voices": [("pluck", 0.8, figure + " " + ending), ("organ", 0.25, held + " C2+C3:6")]}


# W. A. Mozart, Piano Sonata in C major, K. 545, the first movement's opening
# over its broken-chord bass.
MOZART_RIGHT = """C5:2 E5 G5 | B4:1.5 C5:.25 D5:.25 C5:2 | A5:2 G5 C6 | G5 F5:.5 E5:.5 E5:2 |
A4:.25 B4:.25 C5:.25 D5:.25 E5:.25 F5:.25 G5:.25 A5:.25 G5:.25 F5:.25 E5:.25 D5:.25 C5:.25 B4:.25 A4:.25 G4:.25
F4:.25 G4:.25 A4:.25 B4:.25 C5:.25 D5:.25 E5:.25 F5:.25 E5:.25 D5:.25 C5:.25 B4:.25 A4:.25 G4:.25 F4:.25 E4:.25
D4:.25 E4:.25 F4:.25 G4:.25 A4:.25 B4:.25 C5:.25 D5:.25 C5:.25 B4:.25 A4:.25 G4:.25 F4:.25 E4:.25 D4:.25 C4:.25
B3:.25 C4:.25 D4:.25 E4:.25 F4:.25 G4:.25 A4:.25 B4:.25 A4:.25 G4:.25 F4:.25 E4:.25 D4:.25 C4:.25 B3:.25 A3:.25
G3:.25 A3:.25 B3:.25 C4:.25 D4:.25 E4:.25 F#4:.25 G4:.25 A4:.25 B4:.25 C5:.25 D5:.25 E5:.25 F#5:.25 G5:.25 A5:.25
B5:1 G5:1 D5:1 B4:1 | C5:1 A4:1 D5:1 F#4:1 | G4:2 G4:1 r:1"""
MOZART_LEFT = """C3:.5 G3:.5 E3:.5 G3:.5 C3:.5 G3:.5 E3:.5 G3:.5 | D3:.5 G3:.5 F3:.5 G3:.5 C3:.5 G3:.5 E3:.5 G3:.5 |
C3:.5 A3:.5 F3:.5 A3:.5 C3:.5 G3:.5 E3:.5 G3:.5 | B2:.5 G3:.5 D3:.5 G3:.5 C3:.5 G3:.5 E3:.5 G3:.5 |
F3:2 F3:2 | D3:2 D3:2 | B2:2 B2:2 | G2:2 G2:2 | E2:2 C3:2 | G2:1 B2:1 D3:1 G3:1 | A2:1 C3:1 D3:2 | G2:2 G2:1 r:1"""


def mozart():
    right, left = MOZART_RIGHT.replace("|", ""), MOZART_LEFT.replace("|", "")
    return {"bpm": 126, "voices": [("pluck", 0.8, repeat(right, 3) + " C5+E5+G5:4"),
                                   ("pluck", 0.45, repeat(left, 3) + " C3+G3:4")]}


# L. van Beethoven, Symphony No. 9, the finale's "Ode to Joy" theme, twice.
ODE = """F#4 F#4 G4 A4 A4 G4 F#4 E4 D4 D4 E4 F#4 F#4:1.5 E4:.5 E4:2
F#4 F#4 G4 A4 A4 G4 F#4 E4 D4 D4 E4 F#4 E4:1.5 D4:.5 D4:2
E4 E4 F#4 D4 E4 F#4:.5 G4:.5 F#4 D4 E4 F#4:.5 G4:.5 F#4 E4 D4 E4 A3:2
F#4 F#4 G4 A4 A4 G4 F#4 E4 D4 D4 E4 F#4 E4:1.5 D4:.5 D4:2"""
ODE_BASS = """D3:2 D3:2 A2:2 A2:2 D3:2 D3:2 A2:2 A2:2 D3:2 D3:2 A2:2 A2:2 D3:2 D3:2 A2:2 D3:2
A2:2 A2:2 A2:2 D3:2 A2:2 A2:2 D3:2 A2:2 D3:2 D3:2 A2:2 A2:2 D3:2 D3:2 A2:2 D3:2"""


def beethoven():
    high = transpose(ODE, 1)
    return {"bpm": 120, "voices": [("organ", 0.7, ODE + " " + high + " D5+F#5+A5:4"),
                                   ("bass", 0.5, ODE_BASS + " " + ODE_BASS + " D2+D3:4")]}


# Greensleeves, English, sixteenth century: verse and refrain on a lute.
GREEN_VERSE = """A4 C5:2 D5 E5:1.5 F5:.5 E5 D5:2 B4 G4:1.5 A4:.5 B4 C5:2 A4 A4:1.5 G#4:.5 A4 B4:2 G#4 E4:2
A4 C5:2 D5 E5:1.5 F5:.5 E5 D5:2 B4 G4:1.5 A4:.5 B4 C5:1.5 B4:.5 A4 G#4:1.5 F#4:.5 G#4 A4:6"""
GREEN_REFRAIN = """G5:3 G5:1.5 F#5:.5 E5 D5:2 B4 G4:1.5 A4:.5 B4 C5:2 A4 A4:1.5 G#4:.5 A4 B4:2 G#4 E4:3
G5:3 G5:1.5 F#5:.5 E5 D5:2 B4 G4:1.5 A4:.5 B4 C5:1.5 B4:.5 A4 G#4:1.5 F#4:.5 G#4 A4:3 A4:3"""
GREEN_BASS = """r A2+E3:3 C3+G3:3 G2+D3:3 E2+B2:3 A2+E3:3 E2+B2:3 A2+E3:3 E2+B2:3
A2+E3:3 C3+G3:3 G2+D3:3 E2+B2:3 A2+E3:3 E2+B2:3 A2+E3:3 A2+E3:3
C3+G3:3 C3+G3:3 G2+D3:3 E2+B2:3 A2+E3:3 E2+B2:3 A2+E3:3 E2+B2:3
C3+G3:3 C3+G3:3 G2+D3:3 E2+B2:3 A2+E3:3 E2+B2:3 A2+E3:3 A2+E3:3"""


def greensleeves():
    return {"bpm": 96, "voices": [
        ("pluck", 0.8, GREEN_VERSE + " " + GREEN_REFRAIN),
        ("pluck", 0.5, GREEN_BASS)]}


# Korobeiniki (The Peddlers), Russian folk song: the tune, its slow middle, the
# tune again.
KORO_A = """E5 B4:.5 C5:.5 D5 C5:.5 B4:.5 A4 A4:.5 C5:.5 E5 D5:.5 C5:.5 B4:1.5 C5:.5 D5 E5 C5 A4 A4:2
r:.5 D5 F5:.5 A5 G5:.5 F5:.5 E5:1.5 C5:.5 E5 D5:.5 C5:.5 B4 B4:.5 C5:.5 D5 E5 C5 A4 A4:2"""
KORO_B = """E5:2 C5:2 D5:2 B4:2 C5:2 A4:2 G#4:2 B4:2 E5:2 C5:2 D5:2 B4:2 C5 E5 A5:2 G#5:4"""


def octaves(low, high, bars):
    return " ".join("%s:.5 %s:.5 %s:.5 %s:.5 %s:.5 %s:.5 %s:.5 %s:.5" % ((low, high) * 4) for _ in range(bars))


KORO_BASS_A = " ".join(octaves(l, h, 1) for l, h in [
    ("E2", "E3"), ("A2", "A3"), ("G#2", "G#3"), ("A2", "A3"), ("D2", "D3"), ("C2", "C3"), ("B1", "B2"), ("A2", "A3")])
KORO_BASS_B = " ".join(octaves(l, h, 1) for l, h in [
    ("A2", "E3"), ("G#2", "E3"), ("A2", "E3"), ("G#2", "E3"), ("A2", "E3"), ("G#2", "E3"), ("A2", "E3"), ("G#2", "E3")])


def korobeiniki():
    melody = " ".join([KORO_A, KORO_A, KORO_B, KORO_A, KORO_A, "A4+E5:4"])
    bass = " ".join([KORO_BASS_A, KORO_BASS_A, KORO_BASS_B, KORO_BASS_A, KORO_BASS_A, "A1+A2:4"])
    return {"bpm": 150, "voices": [("reed", 0.45, melody), ("pluck", 0.7, bass)], "effects": ["lowpass", "3000"]}


# Vo pole beryoza stoyala (In the field a birch tree stood), Russian folk song,
# a flute over a balalaika, three verses.
BEREZA = """A4 A4 A4 A4 G4 F4 E4:2 A4 A4 C5 A4 G4 F4 E4:2 E4 E4 F4 G4 F4 E4 D4:2 E4 E4 F4 G4 F4 E4 D4:2"""
BEREZA_CHORDS = """D3+A3:2 D3+A3:2 C3+G3:2 A2+E3:2 D3+A3:2 D3+A3:2 C3+G3:2 A2+E3:2
C3+G3:2 C3+G3:2 A2+E3:2 D3+A3:2 C3+G3:2 C3+G3:2 A2+E3:2 D3+A3:2"""


def bereza():
    return {"bpm": 104, "voices": [
        ("flute", 0.7, repeat(BEREZA, 3) + " D4:4"),
        ("pluck", 0.5, repeat(BEREZA_CHORDS, 3) + " D3+A3:4")]}


# Frere Jacques, French round: four voices entering two bars apart.
FRERE = """C4 D4 E4 C4 C4 D4 E4 C4 E4 F4 G4:2 E4 F4 G4:2
G4:.5 A4:.5 G4:.5 F4:.5 E4 C4 G4:.5 A4:.5 G4:.5 F4:.5 E4 C4 C4 G3 C4:2 C4 G3 C4:2"""


def frere():
    times = 3
    voices = []
    for i, (instrument, shift) in enumerate([("flute", 1), ("pluck", 0), ("organ", 0), ("pluck", -1)]):
        line = repeat(FRERE, times)
        if shift:
            line = transpose(line, shift)
        rest_before = "r:%d " % (8 * i) if i else ""
        rest_after = " r:%d" % (8 * (3 - i)) if i < 3 else ""
        voices.append((instrument, 0.45, rest_before + line + rest_after))
    return {"bpm": 132, "voices": voices}


TUNES = {name: make() for name, make in [
    ("bach", bach), ("mozart", mozart), ("beethoven", beethoven), ("greensleeves", greensleeves),
    ("korobeiniki", korobeiniki), ("bereza", bereza), ("frere", frere)]}


def main():
    if sys.argv[1:] == ["--list"]:
        print("\n".join(TUNES))
        return 0
    if len(sys.argv) != 4 or sys.argv[1] not in TUNES:
        print(__doc__, file=sys.stderr)
        return 2
    render(sys.argv[1], int(sys.argv[2]), sys.argv[3])
    return 0


if __name__ == "__main__":
    sys.exit(main())
