#!/usr/bin/env python3
"""KUVO.COM on dosrun's CPU with nothing on LPT1, on the DOSBox screen tests'
own scenarios and drive tree (tests/dosbox/screen_test.py): every screen must
equal, pixel for pixel, the host build's screen that DOSBox is held to, so
DOSBox stays the independent reference for the machine."""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "dosbox"))
import drive_tree  # noqa: E402
import png_indices  # noqa: E402
import screen_test  # noqa: E402


def run(command, drive_d, steps, out_dir):
    os.makedirs(out_dir)
    script = screen_test.host_script(steps, out_dir)
    r = subprocess.run(command + ["--headless", "--port", "none", "--drive-d", drive_d, "--keys", script],
                       capture_output=True, text=True, timeout=300)
    if r.returncode != 0:
        raise RuntimeError("%s failed (%d): %s" % (command[0], r.returncode, r.stderr))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--dosrun", required=True)
    parser.add_argument("--kuvo-com", required=True)
    parser.add_argument("--host-kuvo", required=True)
    parser.add_argument("--fixtures", required=True, help="tests/fixtures")
    parser.add_argument("scenario", choices=sorted(screen_test.SCENARIOS))
    args = parser.parse_args()
    steps = screen_test.SCENARIOS[args.scenario]
    work = tempfile.mkdtemp(prefix="dosrun-screens-")
    try:
        drive = os.path.join(work, "d")
        drive_tree.write_host(drive, drive_tree.tree(drive_tree.stream_from(args.fixtures)))
        host_out, dos_out = os.path.join(work, "host"), os.path.join(work, "dos")
        run([args.host_kuvo], drive, steps, host_out)
        # At the speed DOSBox runs these sessions at (tests/dosbox/dosbox_harness.py).
        run([args.dosrun, "--cycles", "20000", args.kuvo_com], drive, steps, dos_out)
        names = sorted(os.listdir(host_out))
        failures = []
        for name in names:
            a, b = os.path.join(dos_out, name), os.path.join(host_out, name)
            if not os.path.exists(a):
                failures.append(name + ": missing")
            elif png_indices.read(a).pixels != png_indices.read(b).pixels:
                failures.append(name + ": differs")
    except RuntimeError as e:
        failures = [str(e)]
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for f in failures:
        print("FAIL: %s: %s" % (args.scenario, f), file=sys.stderr)
    if not failures:
        print("%s: %d screens equal" % (args.scenario, len(names)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
