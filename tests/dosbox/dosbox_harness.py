"""Runs DOS programs in DOSBox for the tests: a generated configuration,
drive C on a temporary directory, a time limit, and DOSBox's own log checked
for stray memory accesses (a sign of a program or run-time fault)."""

import os
import shutil
import signal
import subprocess
import tempfile
import time

# Settings that keep a run quiet and the same on every machine. Nothing
# answers on LPT1: the Disney sound source would otherwise sit on 0x378.
BASE_CONFIG = {
    "sdl": {"output": "surface", "usescancodes": "true"},
    "dosbox": {"machine": "svga_s3", "memsize": "16"},
    "render": {"frameskip": "0", "aspect": "false", "scaler": "none"},
    "cpu": {"core": "normal", "cputype": "auto", "cycles": "fixed 20000"},
    "mixer": {"nosound": "true"},
    "speaker": {"pcspeaker": "false", "tandy": "off", "disney": "false"},
    "sblaster": {"sbtype": "none"},
    "gus": {"gus": "false"},
    "midi": {"mpu401": "none", "mididevice": "none"},
    "joystick": {"joysticktype": "none"},
    "serial": {"serial1": "disabled", "serial2": "disabled"},
    "dos": {"keyboardlayout": "none"},
}


class DosBoxError(AssertionError):
    pass


class DosBox:
    """One DOSBox run in its own temporary directory.

    `drive_c` is mounted as C:, `capture` is DOSBox's capture directory, and
    HOME points inside the run so no user configuration is read or written.
    """

    def __init__(self, dosbox, keep=False):
        self.dosbox = dosbox
        self.root = tempfile.mkdtemp(prefix="kuvo-dosbox-")
        self.keep = keep
        self.drive_c = os.path.join(self.root, "c")
        self.capture = os.path.join(self.root, "capture")
        os.makedirs(self.drive_c)
        os.makedirs(self.capture)
        self.log = ""

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        if not self.keep:
            shutil.rmtree(self.root, ignore_errors=True)

    def add_file(self, path, name=None):
        shutil.copy(path, os.path.join(self.drive_c, name or os.path.basename(path)))

    def file(self, name):
        """Bytes of a file on drive C, or None if the run did not make it."""
        path = os.path.join(self.drive_c, name)
        if not os.path.exists(path):
            return None
        with open(path, "rb") as f:
            return f.read()

    def write_config(self, autoexec, extra=None):
        sections = {k: dict(v) for k, v in BASE_CONFIG.items()}
        sections["dosbox"]["captures"] = self.capture
        for section, values in (extra or {}).items():
            sections.setdefault(section, {}).update(values)
        lines = []
        for section, values in sections.items():
            lines.append("[%s]" % section)
            lines.extend("%s=%s" % kv for kv in values.items())
        lines.append("[autoexec]")
        lines.append('mount c "%s"' % self.drive_c)
        lines.append("c:")
        lines.extend(autoexec)
        lines.append("exit")
        path = os.path.join(self.root, "dosbox.conf")
        with open(path, "w") as f:
            f.write("\n".join(lines) + "\n")
        return path

    def environment(self, headless=True):
        env = dict(os.environ)
        env["HOME"] = self.root
        env["SDL_AUDIODRIVER"] = "dummy"
        if headless:
            env["SDL_VIDEODRIVER"] = "dummy"
        return env

    def start(self, autoexec, extra=None, headless=True, env=None):
        conf = self.write_config(autoexec, extra)
        self.log_path = os.path.join(self.root, "dosbox.log")
        self.log_file = open(self.log_path, "wb")
        self.process = subprocess.Popen(
            [self.dosbox, "-conf", conf],
            cwd=self.root,
            env=env or self.environment(headless),
            stdin=subprocess.DEVNULL,
            stdout=self.log_file,
            stderr=subprocess.STDOUT,
            start_new_session=True)
        return self.process

    def wait(self, timeout):
        """Waits for DOSBox to end by itself; fails if it has not in time."""
        try:
            self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.stop()
            raise DosBoxError("DOSBox did not end by itself within %d s; log:\n%s"
                              % (timeout, self.read_log()))
        finally:
            self.log_file.close()
        self.read_log()
        self.check_log()

    def stop(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGTERM)
            try:
                self.process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()

    def run(self, autoexec, timeout, extra=None):
        started = time.monotonic()
        self.start(autoexec, extra)
        self.wait(timeout)
        return time.monotonic() - started

    def read_log(self):
        with open(self.log_path, "rb") as f:
            self.log = f.read().decode("latin-1")
        return self.log

    def check_log(self):
        # DOSBox reports every access outside the emulated memory: in a
        # program that only touches its own segment and the BIOS, that is a
        # fault (a wild pointer, or a BIOS call made with bad registers).
        bad = [l for l in self.log.splitlines() if l.startswith("Illegal ")]
        if bad:
            raise DosBoxError("DOSBox saw %d illegal memory accesses, first: %s"
                              % (len(bad), bad[0]))


def ticks(data):
    """The BIOS tick count TICKS.COM printed."""
    if data is None:
        raise DosBoxError("TICKS.COM left no output: the run stopped early")
    return int(data.decode("ascii").strip())


TICKS_PER_DAY = 0x1800B0
TICK_MS = 54.9254


def elapsed_ticks(before, after):
    return (after - before) % TICKS_PER_DAY
