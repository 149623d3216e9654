#!/usr/bin/env python3
"""KUVO.COM in DOSBox against the host build, screen by screen.

DOSBox runs in a real window on a private Xvfb display, with drive D a FAT
floppy image of the test tree; keys are typed into it with xdotool and the
screen taken with DOSBox's own capture (Ctrl+F5). The host build runs the
same keys headless on the same tree as a host directory, with nothing on the
port, and its screenshots are the expected screens: each DOSBox capture must
equal them pixel for pixel by colour. A mismatch leaves both screens and an
image of the differences in the output directory.

Keys in DOSBox are timed by the wall clock, not by the emulation, so the
test waits for what the screen shows: the host takes its screen after every
key too, and after each key DOSBox's window (read from its X server, in
milliseconds) must come to show that key's screen before the next key goes,
a little over the player's key pacing (49001 loop passes) later. A key typed
while the pacing still ran is lost: the screen stays as it was, and the key
is typed again. Each named screen is also checked on DOSBox's own capture.
Every test has its own display, so the tests run side by side."""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # nothing left in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import drive_tree  # noqa: E402
import png_indices  # noqa: E402
import x_screen  # noqa: E402
from dosbox_harness import DosBox, DosBoxError  # noqa: E402

# A scenario is a list of steps: a key name (the host's key-script names),
# or ("shot", name). Every scenario starts with the start-up screen.
SCENARIOS = {
    "startup_and_moves": [
        "Right", "Right", "Down", "Left", "Up", "Right", ("shot", "moves"),
    ],
    "scroll": [
        "Right", "Enter", ("shot", "many"),
    ] + ["Down"] * 21 + [("shot", "scrolled_down")] + ["Up"] * 20 + [("shot", "scrolled_up")],
    "subdir_and_back": [
        "Right", "Right", "Enter", ("shot", "music"),
        "Right", "Enter", ("shot", "rock"),
        "Enter", ("shot", "back_to_music"),
        "Left", "Enter", ("shot", "back_to_root"),
    ],
    "play_mp3": [
        "Down", "Enter", ("shot", "played_song"),
        "Up", "Right", "Right", "Right", "Enter", ("shot", "played_plain"),
    ],
    "playlist": [
        "Right", "Right", "Enter", "Right", "Enter", "2", ("shot", "after_playlist"),
    ],
}

XDOTOOL_KEYS = {"Enter": "Return", "Esc": "Escape"}

# Host virtual time: enough after a browser key for the next to act, and
# after Enter or 2 for every playback started to end (nothing on the port
# takes every byte at once).
HOST_KEY_GAP = "300ms"
HOST_SETTLE = "1s"
HOST_PLAY = "10s"

KEY_HOLD_S = 0.03        # as the host's tap holds a key
# After a key's screen shows, for the player's key pacing to run out: about
# 50 ms of an unloaded emulation. Doubled, up to PACING_MAX_S, for each key
# that went unseen, as a loaded machine slows the emulation.
PACING_S = 0.15
PACING_MAX_S = 0.6
UNSEEN_S = 1.5           # a key whose screen stays as it was this long went unseen
CHECKPOINT_LIMIT_S = 60  # for a screen to come right


def key_screens(steps):
    """For each step, the name of the host screen it is waited for with:
    a key's own, or the named screen that follows it."""
    names = []
    for i, step in enumerate(steps):
        if isinstance(step, tuple):
            names.append(step[1])
        elif i + 1 < len(steps) and isinstance(steps[i + 1], tuple):
            names.append(steps[i + 1][1])
        else:
            names.append("key%02d" % i)
    return names


def host_script(steps, out_dir):
    words = [HOST_SETTLE, "shot:" + os.path.join(out_dir, "start.expected.png")]
    for i, (step, name) in enumerate(zip(steps, key_screens(steps))):
        if isinstance(step, tuple):
            words += [HOST_PLAY, "shot:" + os.path.join(out_dir, name + ".expected.png")]
        else:
            words += [step, HOST_KEY_GAP]
            if name == "key%02d" % i:
                words += ["shot:" + os.path.join(out_dir, name + ".expected.png")]
    return " ".join(words)


def run_host(kuvo, drive_d, steps, out_dir):
    script = host_script(steps, out_dir)
    result = subprocess.run(
        [kuvo, "--headless", "--port", "none", "--drive-d", drive_d, "--keys", script],
        capture_output=True, text=True, timeout=300)
    if result.returncode != 0:
        raise DosBoxError("host kuvo failed (%d): %s" % (result.returncode, result.stderr))


class Display:
    """A private X display: Xvfb picks a free number and tells it, so tests
    side by side, in this build or another, never meet on one. It does not
    reset when its last client leaves: DOSBox connecting while it reset
    (after the check below) would find no display."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-noreset", "-screen", "0", "800x600x24",
             "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as f:
            number = f.readline().strip()
        if not number:
            self.process.kill()
            raise DosBoxError("Xvfb did not start")
        self.name = ":" + number
        # The number can come a moment before clients get in: wait for one.
        deadline = time.monotonic() + 10
        env = dict(os.environ, DISPLAY=self.name)
        while subprocess.run(["xdotool", "getmouselocation"], env=env, capture_output=True).returncode:
            if time.monotonic() > deadline:
                self.close()
                raise DosBoxError("Xvfb on %s takes no clients" % self.name)
            time.sleep(0.1)

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


class Window:
    def __init__(self, display, box):
        self.env = dict(os.environ, DISPLAY=display.name)
        self.box = box
        deadline = time.monotonic() + 30
        while True:
            found = self.xdotool("search", "--name", "DOSBox", check=False)
            if found.returncode == 0 and found.stdout.split():
                self.id = found.stdout.split()[0]
                break
            if box.process.poll() is not None or time.monotonic() > deadline:
                raise DosBoxError("no DOSBox window; log:\n%s" % box.read_log())
            time.sleep(0.2)
        self.xdotool("windowfocus", "--sync", self.id)
        self.viewer = x_screen.Viewer(display.name)

    def close(self):
        self.viewer.close()

    def look(self):
        return self.viewer.look(int(self.id))

    def wait_for(self, expected, limit_s, unseen=None):
        """Waits until the window shows `expected` (colour planes); calls
        `unseen` whenever it has shown the same for UNSEEN_S. The last look
        when the limit passes first, else None."""
        deadline = time.monotonic() + limit_s
        last, since = None, time.monotonic()
        while True:
            look = self.look()
            if look and look.shows(expected):
                return None
            now = time.monotonic()
            if look and last and look.data == last.data:
                if unseen and now - since > UNSEEN_S:
                    unseen()
                    since = now
            else:
                since = now
            last = look
            if now > deadline:
                return look
            time.sleep(0.02)

    def xdotool(self, *args, check=True):
        result = subprocess.run(["xdotool"] + list(args), env=self.env, capture_output=True,
                                text=True, timeout=30)
        if check and result.returncode != 0:
            raise DosBoxError("xdotool %s: %s" % (" ".join(args), result.stderr))
        return result

    def tap(self, key):
        key = XDOTOOL_KEYS.get(key, key)
        self.xdotool("windowfocus", "--sync", self.id)
        self.xdotool("keydown", key)
        time.sleep(KEY_HOLD_S)
        self.xdotool("keyup", key)

    def capture(self):
        """Path of a new DOSBox capture of the screen."""
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            before = set(os.listdir(self.box.capture))
            # Focus again, as before every key: there is no window manager
            # to keep it, and a key sent elsewhere would vanish.
            self.xdotool("windowfocus", "--sync", self.id)
            self.xdotool("key", "ctrl+F5")
            waited = time.monotonic() + 2
            while time.monotonic() < waited:
                pngs = sorted(n for n in set(os.listdir(self.box.capture)) - before
                              if n.endswith(".png"))
                if pngs:
                    path = os.path.join(self.box.capture, pngs[-1])
                    size = -1
                    # Written once the frame is done; wait for the size to settle.
                    while os.path.getsize(path) != size:
                        size = os.path.getsize(path)
                        time.sleep(0.1)
                    return path
                time.sleep(0.1)
        raise DosBoxError("DOSBox made no capture; log:\n%s" % self.box.read_log())


def failure(name, expected, actual, out_dir):
    """What differs, with the difference image written beside the screens."""
    if actual is None or (actual.width, actual.height) != (expected.width, expected.height):
        got = "nothing" if actual is None else "%dx%d" % (actual.width, actual.height)
        return "%s: the screen is %s, expected %dx%d" % (name, got, expected.width, expected.height)
    diff = png_indices.differences(expected, actual)
    png_indices.write_diff(os.path.join(out_dir, name + ".diff.png"), expected, actual)
    xs = [x for x, _ in diff]
    ys = [y for _, y in diff]
    return "%s: %d pixels differ within (%d,%d)-(%d,%d); see %s" % (
        name, len(diff), min(xs), min(ys), max(xs), max(ys), os.path.join(out_dir, name + ".diff.png"))


def expected_screen(out_dir, name):
    return png_indices.read(os.path.join(out_dir, name + ".expected.png"))


def press(window, key, before, after):
    """Taps `key` and waits for the screen `after` (screens as colour
    planes); a tap the pacing swallowed leaves `before` and is tapped again.
    The last look if `after` never came (else None), and the taps repeated."""
    window.tap(key)
    if after == before:  # nothing to wait for: give the key the pacing's time
        time.sleep(PACING_MAX_S)
        return None, 0
    taps = []

    def again():
        look = window.look()
        if look and look.shows(before):
            taps.append(key)
            window.tap(key)
    missed = window.wait_for(after, CHECKPOINT_LIMIT_S, again)
    if taps:
        print("%s tapped %d more time(s): the first went unseen" % (key, len(taps)))
    return missed, len(taps)


def checkpoint(window, name, out_dir):
    """The named screen, on DOSBox's own capture once the window shows it."""
    expected = expected_screen(out_dir, name)
    missed = window.wait_for(x_screen.planes(expected), CHECKPOINT_LIMIT_S)
    if missed is not None:
        return failure(name, expected, missed.screen(), out_dir)
    deadline = time.monotonic() + CHECKPOINT_LIMIT_S
    while True:
        path = window.capture()
        actual = png_indices.read(path)
        if png_indices.differences(expected, actual) == []:
            os.remove(path)
            return None
        if time.monotonic() > deadline:
            shutil.copy(path, os.path.join(out_dir, name + ".dosbox.png"))
            return failure(name, expected, actual, out_dir)
        os.remove(path)
        time.sleep(0.5)


def run_scenario(args, name):
    steps = SCENARIOS[name]
    out_dir = os.path.join(args.out_dir, name)
    shutil.rmtree(out_dir, ignore_errors=True)
    os.makedirs(out_dir)
    files = drive_tree.tree(drive_tree.stream_from(args.fixtures))
    work = tempfile.mkdtemp(prefix="kuvo-screens-")
    display = None
    try:
        host_d = os.path.join(work, "d")
        drive_tree.write_host(host_d, files)
        image = os.path.join(work, "d.img")
        drive_tree.write_floppy(image, files, work)
        run_host(args.host_kuvo, host_d, steps, out_dir)

        display = Display()
        with DosBox(args.dosbox, keep=args.keep) as box:
            box.add_file(os.path.join(args.dos_dir, "KUVO.COM"))
            env = box.environment(headless=False)
            env["DISPLAY"] = display.name
            box.start(['imgmount d "%s" -t floppy' % image, "KUVO"], env=env)
            try:
                window = Window(display, box)
                failures = []
                problem = checkpoint(window, "start", out_dir)
                if problem:
                    failures.append(problem)
                before = x_screen.planes(expected_screen(out_dir, "start"))
                pacing = PACING_S
                for step, screen in zip(steps, key_screens(steps)):
                    if problem:
                        break  # later screens follow from this one
                    if isinstance(step, tuple):
                        problem = checkpoint(window, screen, out_dir)
                    else:
                        time.sleep(pacing)
                        expected = expected_screen(out_dir, screen)
                        after = x_screen.planes(expected)
                        missed, repeated = press(window, step, before, after)
                        if repeated:
                            pacing = min(pacing * 2, PACING_MAX_S)
                        if missed is not None:
                            problem = failure("%s (after %s)" % (screen, step), expected,
                                              missed.screen(), out_dir)
                        before = after
                    if problem:
                        failures.append(problem)
                window.close()
                # The player never ends by itself.
                if box.process.poll() is not None:
                    failures.append("DOSBox ended during the run; log:\n" + box.read_log())
            finally:
                box.stop()
                box.log_file.close()
            box.read_log()
            box.check_log()
        if failures:
            raise DosBoxError("\n".join(failures))
        print("%s: %d screens equal the host's, %d of them on DOSBox's capture" % (
            name, 1 + len(set(key_screens(steps))), 1 + sum(1 for s in steps if isinstance(s, tuple))))
    finally:
        if display:
            display.close()
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--dosbox", default="dosbox")
    parser.add_argument("--dos-dir", required=True, help="directory of KUVO.COM")
    parser.add_argument("--host-kuvo", required=True, help="the host build's kuvo")
    parser.add_argument("--fixtures", required=True, help="tests/fixtures")
    parser.add_argument("--out-dir", required=True, help="where screens and diffs go")
    parser.add_argument("--keep", action="store_true", help="keep the run's directories")
    parser.add_argument("scenario", choices=sorted(SCENARIOS))
    args = parser.parse_args()
    try:
        run_scenario(args, args.scenario)
    except DosBoxError as e:
        print("FAIL: %s" % e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
