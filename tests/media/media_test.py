#!/usr/bin/env python3
"""Discs read straight from block devices, and tamberlo-catalog watch with the
real UDisks2: loop devices (losetup, or udisksctl loop-setup, which UDisks2
announces as a drive announces a disc) stand in for discs.

    media_test.py TAMBERLO_LIST TAMBERLO_CATALOG [TAMBERLO_COVER]

Needs root (loop devices) and, for the watch, a system D-Bus with udisksd
(scripts/udisks_start.sh). Without them it is skipped (status 77), unless
TAMBERLO_REQUIRE_UDISKS=1 (as in CI), where it fails.
"""
import os
import re
import selectors
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

LISTER = None
CATALOG = None
COVER = None
REQUIRED = os.environ.get("TAMBERLO_REQUIRE_UDISKS") == "1"
SKIP = 77


def run(args, env=None, timeout=60):
    return subprocess.run(args, capture_output=True, env=env, timeout=timeout)


def make_iso(folder, label, files, image):
    for name, size in files.items():
        path = os.path.join(folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(b"x" * size)
    subprocess.run(["genisoimage", "-quiet", "-R", "-J", "-V", label, "-o", image, folder], check=True)


class LoopDevice:
    """A read-only loop device over a file, detached when done."""

    def __init__(self, backing):
        self.device = run(["losetup", "-f", "--show", "-r", backing]).stdout.decode().strip()
        if not self.device.startswith("/dev/loop"):
            raise RuntimeError("losetup failed for " + backing)

    def __enter__(self):
        return self.device

    def __exit__(self, *exc):
        run(["losetup", "-d", self.device])


def loop_devices_work():
    if os.geteuid() != 0 or shutil.which("losetup") is None:
        return False
    with tempfile.NamedTemporaryFile() as f:
        f.write(b"\0" * 4096)
        f.flush()
        try:
            with LoopDevice(f.name):
                return True
        except RuntimeError:
            return False


def udisks_answers():
    try:
        return run(["udisksctl", "status"], timeout=30).returncode == 0
    except (OSError, subprocess.TimeoutExpired):
        return False


class Scratch(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="tamberlo-media-")
        self.catalog = os.path.join(self.dir, "catalog.sqlite")

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def iso(self, label="SHELF_01", files=None):
        image = os.path.join(self.dir, label + ".iso")
        make_iso(os.path.join(self.dir, label), label,
                 files or {"readme.txt": 10, "Music/track01.mp3": 3000, "Музыка/песня.mp3": 77}, image)
        return image

    def discs(self):
        done = run([CATALOG, "--catalog", self.catalog, "discs"])
        self.assertEqual(done.returncode, 0, done.stderr)
        return done.stdout.decode().splitlines()


class BlockDeviceTest(Scratch):
    def test_loop_device_lists_as_its_image_does(self):
        image = self.iso()
        for options in ([], ["-L", "3", "-k"], ["--format", "csv", "-L", "3"]):
            with self.subTest(options=options), LoopDevice(image) as device:
                from_image = run([LISTER, *options, image])
                from_device = run([LISTER, *options, device])
                self.assertEqual(from_device.returncode, 0, from_device.stderr)
                self.assertEqual(from_device.stdout, from_image.stdout)
                self.assertIn(b"readme", from_device.stdout)

    def test_catalogue_adds_a_loop_device_under_its_label(self):
        with LoopDevice(self.iso()) as device:
            added = run([CATALOG, "--catalog", self.catalog, "add", device])
            self.assertEqual(added.returncode, 0, added.stderr)
            self.assertRegex(added.stdout.decode(), r"^1\tSHELF_01\t")
            shown = run([CATALOG, "--catalog", self.catalog, "show", "-L", "3", "1"])
            self.assertEqual(shown.stdout, run([LISTER, "-L", "3", device]).stdout)

    def test_device_without_a_readable_disc_is_one_line_and_status_2(self):
        empty = os.path.join(self.dir, "empty")
        zeros = os.path.join(self.dir, "zeros")
        open(empty, "wb").close()
        with open(zeros, "wb") as f:
            f.write(b"\0" * (1 << 20))
        for backing, words in ((empty, "no disc in '{}'"),
                               (zeros, "the disc in '{}' holds no ISO 9660 or UDF file system")):
            with self.subTest(backing=backing), LoopDevice(backing) as device:
                line = words.format(device)
                runs = [(LISTER, [device]), (CATALOG, ["--catalog", self.catalog, "add", device])]
                if COVER:
                    runs.append((COVER, ["-o", os.path.join(self.dir, "cover.pdf"), device]))
                for program, args in runs:
                    done = run([program, *args])
                    self.assertEqual(done.returncode, 2)
                    self.assertEqual(done.stdout, b"")
                    name = os.path.basename(program)
                    self.assertEqual(done.stderr.decode(), "{}: {}\n".format(name, line))
        self.assertEqual(self.discs(), [])
        self.assertFalse(os.path.exists(os.path.join(self.dir, "cover.pdf")))

    def test_cover_of_a_loop_device_is_made_from_its_listing(self):
        if not COVER:
            self.skipTest("tamberlo-cover is built with the window only")
        pdf = os.path.join(self.dir, "cover.pdf")
        with LoopDevice(self.iso()) as device:
            done = run([COVER, "-o", pdf, device])
            self.assertEqual(done.returncode, 0, done.stderr)
        with open(pdf, "rb") as f:
            self.assertEqual(f.read(5), b"%PDF-")


class Watch:
    """tamberlo-catalog watch as a child, its lines read as they come."""

    def __init__(self, catalog, *options, env=None):
        self.process = subprocess.Popen([CATALOG, "--catalog", catalog, "watch", *options],
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
        self.err = b""
        self.out = b""

    def _read(self, stream, timeout):
        selector = selectors.DefaultSelector()
        selector.register(stream, selectors.EVENT_READ)
        ready = selector.select(timeout)
        selector.close()
        return os.read(stream.fileno(), 65536) if ready else None

    def wait_for(self, what, pattern, timeout=30):
        stream = self.process.stdout if what == "out" else self.process.stderr
        deadline = time.monotonic() + timeout
        while True:
            text = getattr(self, what)
            if re.search(pattern, text.decode(errors="replace"), re.M):
                return text.decode()
            left = deadline - time.monotonic()
            chunk = self._read(stream, max(left, 0)) if left > 0 else None
            if not chunk:
                raise AssertionError("no {!r} on {} within {} s: out {!r} err {!r}".format(
                    pattern, what, timeout, self.out, self.err))
            setattr(self, what, text + chunk)

    def stop(self):
        self.process.send_signal(signal.SIGINT)
        out, err = self.process.communicate(timeout=10)
        self.out += out
        self.err += err
        return self.process.returncode


def loop_setup(image):
    done = run(["udisksctl", "loop-setup", "--no-user-interaction", "-r", "-f", image])
    match = re.search(r"as (/dev/loop\d+)", done.stdout.decode())
    if not match:
        raise AssertionError("udisksctl loop-setup failed: {!r}".format(done.stderr))
    return match.group(1)


def loop_gone(device, timeout=10):
    backing = "/sys/block/{}/loop/backing_file".format(os.path.basename(device))
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if not os.path.exists(backing):
            return True
        time.sleep(0.1)
    return False


class WatchTest(Scratch):
    def setUp(self):
        super().setUp()
        self.devices = []

    def tearDown(self):
        for device in self.devices:
            run(["losetup", "-d", device])
        super().tearDown()

    def insert(self, image):
        device = loop_setup(image)
        self.devices.append(device)
        return device

    def test_watch_adds_each_disc_as_it_comes_and_knows_it_again(self):
        image = self.iso()
        watch = Watch(self.catalog)
        watch.wait_for("err", "waiting for discs")
        self.insert(image)
        watch.wait_for("out", r"^1\tSHELF_01\t\d+\t\d+\t\d+$")
        # The same disc again: recognised, not added twice.
        run(["losetup", "-d", self.devices.pop()])
        self.insert(image)
        watch.wait_for("out", r"^already in the catalogue: disc 1$")
        self.assertEqual(watch.stop(), 128 + signal.SIGINT)
        self.assertEqual(len(self.discs()), 1)
        # A disc that only shares the label is a new disc.
        other = self.iso("SHELF_01", {"readme.txt": 11})
        watch = Watch(self.catalog)
        watch.wait_for("err", "waiting for discs")
        self.insert(other)
        watch.wait_for("out", r"^2\tSHELF_01\t")
        self.assertEqual(watch.stop(), 128 + signal.SIGINT)

    def test_again_adds_a_known_disc_and_eject_deletes_the_loop_device(self):
        image = self.iso()
        self.assertEqual(run([CATALOG, "--catalog", self.catalog, "add", image]).returncode, 0)
        watch = Watch(self.catalog, "--again", "--eject")
        watch.wait_for("err", "waiting for discs")
        device = self.insert(image)
        watch.wait_for("out", r"^2\tSHELF_01\t")
        self.assertTrue(loop_gone(device), "the loop device was not deleted")
        self.assertEqual(watch.stop(), 128 + signal.SIGINT)
        self.assertNotIn(b"cannot eject", watch.err)

    def test_without_the_daemon_or_the_bus_it_says_so_and_ends(self):
        bus = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"],
                             capture_output=True, check=True).stdout.decode().split()
        address, pid = bus[0], int(bus[1])
        try:
            for bus_address, words in (("unix:path=/nonexistent/bus", "cannot reach the system D-Bus"),
                                       (address, "UDisks2 does not answer")):
                with self.subTest(words=words):
                    env = dict(os.environ, DBUS_SYSTEM_BUS_ADDRESS=bus_address)
                    done = run([CATALOG, "--catalog", self.catalog, "watch"], env=env, timeout=30)
                    self.assertEqual(done.returncode, 2)
                    self.assertEqual(done.stdout, b"")
                    lines = done.stderr.decode().splitlines()
                    self.assertEqual(len(lines), 1, lines)
                    self.assertIn(words, lines[0])
        finally:
            os.kill(pid, signal.SIGTERM)


def main():
    global LISTER, CATALOG, COVER
    LISTER, CATALOG = sys.argv[1], sys.argv[2]
    COVER = sys.argv[3] if len(sys.argv) > 3 and not sys.argv[3].startswith("-") else None
    del sys.argv[1:3 if COVER is None else 4]
    loops, udisks = loop_devices_work(), udisks_answers()
    if not (loops and udisks):
        why = "no loop devices (needs root)" if not loops else "UDisks2 does not answer on the system D-Bus"
        print("media_test.py: " + why + "; scripts/udisks_start.sh starts it", file=sys.stderr)
        if REQUIRED:
            sys.exit(1)
        sys.exit(SKIP)
    unittest.main(verbosity=2)


if __name__ == "__main__":
    main()
