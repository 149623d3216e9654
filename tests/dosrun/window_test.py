#!/usr/bin/env python3
"""dosrun in a window, paced to the wall clock, shows what it shows headless:
KUVO.COM's browser after the same keys, byte for byte the same capture, while
the window's frames, its events and the pacing run beside it (and the idle
browser's passes are counted between them). The window stays open after the
script until a signal ends the run, with its outputs finished."""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

KEYS = "1s Right 300ms Down 300ms Down 500ms shot:moved.png 300ms"
# Software drawing off screen: no display server, no GL stack.
ENV = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_RENDER_DRIVER="software",
           SDL_FRAMEBUFFER_ACCELERATION="0", SDL_AUDIODRIVER="dummy")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--dosrun", required=True)
    parser.add_argument("--kuvo-com", required=True)
    parser.add_argument("--library", required=True)
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="dosrun-window-")
    failures = []
    try:
        headless, window = os.path.join(work, "headless"), os.path.join(work, "window")
        os.makedirs(headless)
        os.makedirs(window)
        common = ["--drive-d", args.library, "--keys", KEYS, "--screenshot", "end.png"]
        r = subprocess.run([args.dosrun, "--headless"] + common + [args.kuvo_com], cwd=headless,
                           capture_output=True, timeout=120)
        if r.returncode != 0:
            failures.append("headless run: status %d: %s" % (r.returncode, r.stderr.decode(errors="replace")))
        p = subprocess.Popen([args.dosrun, "--window"] + common + [args.kuvo_com], cwd=window, env=ENV,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        shot = os.path.join(window, "moved.png")
        deadline = time.time() + 60
        while not os.path.exists(shot) and p.poll() is None and time.time() < deadline:
            time.sleep(0.05)
        # The capture is written in place of a temporary: once there, it is whole.
        ended_early = p.poll()
        if ended_early is None:
            time.sleep(0.5)
            ended_early = p.poll()
        p.send_signal(signal.SIGTERM)
        out, err = p.communicate(timeout=60)
        if ended_early is not None:
            failures.append("the window run ended by itself (%d): %s" % (ended_early, err.decode(errors="replace")))
        elif p.returncode != 128 + signal.SIGTERM:
            failures.append("window run: status %d after SIGTERM: %s" % (p.returncode, err.decode(errors="replace")))
        for name in ("moved.png", "end.png"):
            a, b = os.path.join(headless, name), os.path.join(window, name)
            if not os.path.exists(b):
                failures.append(name + ": not written in the window run")
            elif not os.path.exists(a) or open(a, "rb").read() != open(b, "rb").read():
                failures.append(name + ": differs from the headless run's")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for f in failures:
        print("FAIL: " + f, file=sys.stderr)
    if not failures:
        print("the window's captures equal the headless run's")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
