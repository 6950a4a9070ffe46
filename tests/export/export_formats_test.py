#!/usr/bin/env python3
"""tamberlo-list --format json and csv, read back by python's own json and csv
modules, for a table of trees and options: the JSON's entries are the text
listing's for the same options, its sizes and times are the files', its
totals add up, and the CSV holds the JSON's entries row for row.

    export_formats_test.py TAMBERLO_LIST
"""
import calendar
import csv
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

LISTER = None
SEPARATOR = b"\n\r"
SAMPLE_DISC = ["autorun.inf", "readme.txt", "Music/track01.mp3", "Music/track02.mp3",
               "Music/Live/concert.mp3", "Video/clip.avi"]
ODD_NAMES = ['say "hi".txt', "back\\slash.txt", "bell\x07.txt", "cr\r\nlf.txt",
             "comma, here.txt", "=1+2.txt", "Ёлка/Песня.mp3", "Empty/"]
INVALID_UTF8 = b"bad\xff\xfe.txt"
MTIME = 1797530580  # 2026-12-17T18:03:00Z


def make_tree(root, entries, invalid=()):
    """Files (a path ending in "/" is a folder) of sizes by their index."""
    for index, entry in enumerate(entries):
        path = os.path.join(root, entry)
        if entry.endswith("/"):
            os.makedirs(path, exist_ok=True)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(b"x" * (index * 7))
        os.utime(path, (MTIME + index, MTIME + index))
    for name in invalid:
        with open(os.path.join(os.fsencode(root), name), "wb") as f:
            f.write(b"12345")


def run(args, runner=()):
    done = subprocess.run([*runner, LISTER, *args], stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=60)
    return done.returncode, done.stdout, done.stderr


def name_bytes(entry):
    if "name_hex" in entry:
        return bytes.fromhex(entry["name_hex"])
    return entry["name"].encode("utf-8")


def one_line(name):
    return name.replace(b"\r", "\ufffd".encode()).replace(b"\n", "\ufffd".encode())


def upper_case(name):
    """Upper case as the listing's: each well-formed character, stray bytes kept."""
    out, rest = b"", name
    while rest:
        try:
            return out + rest.decode("utf-8").upper().encode("utf-8")
        except UnicodeDecodeError as error:
            out += rest[:error.start].decode("utf-8").upper().encode("utf-8") + \
                rest[error.start:error.start + 1]
            rest = rest[error.start + 1:]
    return out


def text_lines(entries, options, start=True):
    """The text listing's lines that the JSON's entries stand for."""
    lines = []
    for entry in entries:
        if entry["type"] == "file":
            lines.append(one_line(name_bytes(entry)))
        elif "contents" not in entry:
            lines.append(upper_case(one_line(name_bytes(entry))))
        else:
            if "-f" not in options:
                lines.append(upper_case(one_line(name_bytes(entry))))
            lines += text_lines(entry["contents"], options, False)
            lines.append(SEPARATOR)
    return lines


def walk(entries, parent=""):
    """(path, entry) of every entry, in the order written."""
    for entry in entries:
        path = parent + "/" + entry["name"]
        yield path, entry
        yield from walk(entry.get("contents", []), path)


def sums(entries):
    files = sum(1 for _, e in walk(entries) if e["type"] == "file")
    folders = sum(1 for _, e in walk(entries) if e["type"] == "directory")
    size = sum(e.get("size", 0) for _, e in walk(entries) if e["type"] == "file")
    return {"files": files, "directories": folders, "bytes": size}


def iso(seconds):
    return time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(seconds))


class ExportFormatsTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="tamberlo-export-")
        self.addCleanup(shutil.rmtree, self.work, ignore_errors=True)

    def check(self, target, options, status=0, runner=()):
        """Lists target as text, JSON and CSV and checks them against each other."""
        text_status, text, _ = run(["-k", *options, target], runner)
        json_status, out, _ = run(["--format", "json", *options, target], runner)
        self.assertEqual((text_status, json_status), (status, status))
        listing = json.loads(out.decode("utf-8"))  # strict: valid UTF-8 or it fails
        report = listing.pop()
        self.assertEqual(report["type"], "report")
        self.assertEqual(text.split(b"\r\n")[:-1],
                         text_lines(listing, options) + ([SEPARATOR] if "-R" in options else []))
        self.assertEqual({k: report[k] for k in ("files", "directories", "bytes")},
                         {k: v - (1 if k == "directories" and "-R" not in options else 0)
                          for k, v in sums(listing).items()})
        for _, entry in walk(listing):
            if "contents" in entry:
                self.assertEqual({k: entry[k] for k in ("files", "directories", "bytes")},
                                 sums(entry["contents"]), entry["name"])

        csv_status, out, _ = run(["--format", "csv", *options, target], runner)
        self.assertEqual(csv_status, status)
        self.assertTrue(out.startswith(b"\xef\xbb\xbfpath,name,type,size,modified\r\n"))
        self.assertTrue(out.endswith(b"\r\n"))
        rows = list(csv.reader(io.StringIO(out.decode("utf-8-sig"), newline="")))
        expected = []
        for path, entry in walk(listing):
            if entry["type"] == "directory" and "-f" in options:
                continue
            if "-R" not in options:
                path = path[len("/" + listing[0]["name"]):] or "/"
            name = entry["name"]
            if name[:1] in ("=", "+", "-", "@", "\t", "\r"):
                name = "'" + name
            expected.append([path, name, entry["type"], str(entry.get("size", "")),
                             entry.get("time", "")])
        self.assertEqual(rows[1:], expected)
        return listing, report

    def test_sample_disc_under_every_option(self):
        make_tree(os.path.join(self.work, "Disc"), SAMPLE_DISC)
        for options in ([], ["-L", "3"], ["-L", "3", "-d"], ["-L", "3", "-f"], ["-L", "2", "-R"],
                        ["-L", "3", "-e", "mp3"], ["-L", "1", "-d", "-f"]):
            with self.subTest(options=options):
                self.check(os.path.join(self.work, "Disc"), options)

    def test_sizes_and_times_are_the_files(self):
        disc = os.path.join(self.work, "Disc")
        make_tree(disc, SAMPLE_DISC)
        listing, _ = self.check(disc, ["-L", "3"])
        self.assertNotIn("time", listing[0])  # the listed folder is no folder's entry
        for path, entry in list(walk(listing))[1:]:
            real = os.path.join(self.work, path.lstrip("/"))
            st = os.stat(real)
            self.assertEqual(entry["time"], iso(int(st.st_mtime)), path)
            if entry["type"] == "file":
                self.assertEqual(entry["size"], st.st_size, path)
        self.assertEqual(calendar.timegm(time.strptime(
            next(e for _, e in walk(listing) if e["name"] == "autorun.inf")["time"],
            "%Y-%m-%dT%H:%M:%SZ")), MTIME)

    def test_odd_names_stay_valid_and_exact(self):
        disc = os.path.join(self.work, "Disc")
        make_tree(disc, ODD_NAMES, [INVALID_UTF8])
        listing, report = self.check(disc, ["-L", "3"])
        names = {name_bytes(e) for _, e in walk(listing)}
        made = {part.encode() for n in ODD_NAMES for part in n.rstrip("/").split("/")}
        self.assertEqual(names, made | {b"Disc", INVALID_UTF8})
        bad = next(e for _, e in walk(listing) if "name_hex" in e)
        self.assertEqual(bad["name"], "bad\ufffd\ufffd.txt")
        empty = next(e for _, e in walk(listing) if e["name"] == "Empty")
        self.assertEqual((empty["contents"], empty["files"], empty["bytes"]), ([], 0, 0))
        self.assertEqual(report["errors"], 0)

    def test_unreadable_folder_carries_its_error(self):
        runner = ()
        if os.geteuid() == 0:
            if not os.access("/usr/bin/setpriv", os.X_OK):
                self.skipTest("no setpriv to drop root")
            runner = ("/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups",
                      "--")
        disc = os.path.join(self.work, "Disc")
        make_tree(disc, ["Locked/secret.txt", "Open/x.txt", "y.txt"])
        os.chmod(self.work, 0o755)
        os.chmod(os.path.join(disc, "Locked"), 0)
        self.addCleanup(os.chmod, os.path.join(disc, "Locked"), 0o755)
        listing, report = self.check(disc, ["-L", "2"], status=1, runner=runner)
        locked = next(e for _, e in walk(listing) if e["name"] == "Locked")
        self.assertEqual((locked["contents"], locked["error"]), ([], "Permission denied"))
        self.assertEqual(report["errors"], 1)

    def test_disc_image_lists_as_its_folder(self):
        if shutil.which("xorriso") is None:
            self.skipTest("no xorriso to make a disc image")
        folder = os.path.join(self.work, "Disc")
        make_tree(folder, SAMPLE_DISC)
        image = os.path.join(self.work, "disc.iso")
        subprocess.run(["xorriso", "-as", "mkisofs", "-R", "-J", "-V", "SAMPLE", "-o", image,
                        folder], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        listing, report = self.check(image, ["-L", "3"])
        self.assertEqual(listing[0]["name"], "SAMPLE")
        self.assertEqual((report["files"], report["directories"]), (len(SAMPLE_DISC), 3))

    def test_bad_format_is_a_bad_command_line(self):
        status, out, err = run(["--format", "xml", self.work])
        self.assertEqual((status, out), (2, b""))
        self.assertEqual(err, b"tamberlo-list: option '--format' takes text, json, csv or html, "
                              b"not 'xml'\n")


if __name__ == "__main__":
    LISTER = sys.argv.pop(1)
    unittest.main()
