#!/usr/bin/env python3
"""The command-line programs in a Russian and in the C locale, for a table of
situations: what they tell a person (errors, --help, the cover's booklet
note) is in Russian under LANG=ru_RU.UTF-8 and in English under LANG=C, and
what they write for other programs (listings, JSON, CSV, find and discs
lines, exit statuses) is byte for byte the same in both.

    program_language_test.py TAMBERLO_LIST TAMBERLO_CATALOG [TAMBERLO_COVER]

Skipped (77) without the ru_RU.UTF-8 locale, unless TAMBERLO_REQUIRE_RU_LOCALE=1.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

LISTER = CATALOG = COVER = None
CYRILLIC = re.compile("[\u0400-\u04ff]")
RU_LOCALE = "ru_RU.UTF-8"


def has_ru_locale():
    names = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()
    return any(name.lower().replace("-", "") == "ru_ru.utf8" for name in names)


def run(args, lang, stdin=None):
    """The program's outcome with LANG=lang and no other locale setting."""
    env = {k: v for k, v in os.environ.items()
           if not k.startswith("LC_") and k not in ("LANG", "LANGUAGE")}
    env["LANG"] = lang
    return subprocess.run(args, env=env, capture_output=True, timeout=120,
                          stdin=subprocess.DEVNULL if stdin is None else None, input=stdin)


class ProgramLanguageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="tamberlo-language-")
        d = cls.dir
        # Russian and English names: the listing's bytes must not depend on
        # the locale's character set.
        for path in ["Disc/Музыка/Песня.mp3", "Disc/readme.txt", "Disc/Video/clip.avi"]:
            os.makedirs(os.path.join(d, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(d, path), "wb") as f:
                f.write(b"x" * len(path))
        with open(os.path.join(d, "junk.iso"), "wb") as f:
            f.write(b"\0" * 70000)
        with open(os.path.join(d, "not-sqlite"), "wb") as f:
            f.write(b"this is no catalogue\n" * 100)
        with open(os.path.join(d, "binary"), "wb") as f:
            f.write(b"\0\1\2")
        with open(os.path.join(d, "long.txt"), "wb") as f:
            f.write(b"".join(b"line %d\r\n" % i for i in range(400)))
        cls.catalog = os.path.join(d, "catalog.sqlite")
        added = run([CATALOG, "--catalog", cls.catalog, "add", os.path.join(d, "Disc")], "C")
        assert added.returncode == 0, added.stderr

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir)

    def path(self, name):
        return os.path.join(self.dir, name)

    def both(self, args):
        return run(args, "C"), run(args, RU_LOCALE)

    def check_message(self, args, status, english, stream="stderr"):
        """A message for a person: English (with english in it) under C,
        Russian under ru_RU, with the same exit status."""
        c, ru = self.both(args)
        c_text = getattr(c, stream).decode("utf-8")
        ru_text = getattr(ru, stream).decode("utf-8")
        self.assertEqual(c.returncode, status, c.stderr)
        self.assertEqual(ru.returncode, status, ru.stderr)
        self.assertIn(english, c_text)
        # The English texts quote the window's Russian words ("Без названия").
        self.assertIsNone(CYRILLIC.search(re.sub(r'"[^"]*"', "", c_text)), c_text)
        self.assertRegex(ru_text, CYRILLIC, ru_text)
        self.assertNotIn(english, ru_text)
        return c, ru

    def check_same_output(self, args, status=0):
        """Output for other programs: the same bytes in both locales."""
        c, ru = self.both(args)
        self.assertEqual(c.returncode, status, c.stderr)
        self.assertEqual(ru.returncode, status, ru.stderr)
        self.assertEqual(c.stdout, ru.stdout)
        self.assertIsNone(CYRILLIC.search(ru.stderr.decode("utf-8")), ru.stderr)
        return c

    def test_lister_messages(self):
        cases = [
            ([LISTER, "--bogus", self.path("Disc")], 2, "unknown option '--bogus'", "stderr"),
            ([LISTER, "-L", "many", self.path("Disc")], 2, "needs a 32-bit integer", "stderr"),
            ([LISTER], 2, "no FOLDER given", "stderr"),
            ([LISTER, self.path("missing")], 2, "not an existing folder", "stderr"),
            ([LISTER, self.path("junk.iso")], 2, "not an ISO 9660 or UDF disc image", "stderr"),
            ([LISTER, "--help"], 0, "Usage: tamberlo-list", "stdout"),
        ]
        for args, status, english, stream in cases:
            with self.subTest(args=args[1:]):
                self.check_message(args, status, english, stream)

    def test_lister_output(self):
        for options in [[], ["-L", "3"], ["-L", "3", "--format", "json"],
                        ["-L", "3", "--format", "csv"], ["-L", "3", "--format", "html"]]:
            with self.subTest(options=options):
                out = self.check_same_output([LISTER, *options, self.path("Disc")]).stdout
                self.assertIn(b"readme", out)

    def test_catalog_messages(self):
        catalog = ["--catalog", self.catalog]
        cases = [
            ([CATALOG, "--bogus"], 2, "unknown option '--bogus'", "stderr"),
            ([CATALOG, *catalog, "fly"], 2, "unknown command 'fly'", "stderr"),
            ([CATALOG, *catalog, "find", "--newer", "yesterday", "x"], 2, "needs a date", "stderr"),
            ([CATALOG, *catalog, "show", "99"], 2, "no disc 99 in the catalogue", "stderr"),
            ([CATALOG, "--catalog", self.path("not-sqlite"), "discs"], 2, "not a catalogue", "stderr"),
            # A catalogue under a regular file cannot be made, for root too.
            ([CATALOG, "--catalog", self.path("binary") + "/sub/c.sqlite", "add", self.path("Disc")], 2,
             "cannot create folder", "stderr"),
            ([CATALOG, *catalog, "add", self.path("missing")], 1, "not an existing folder", "stderr"),
            ([CATALOG, "--help"], 0, "Usage: tamberlo-catalog", "stdout"),
        ]
        for args, status, english, stream in cases:
            with self.subTest(args=args[1:]):
                self.check_message(args, status, english, stream)

    def test_catalog_output(self):
        catalog = [CATALOG, "--catalog", self.catalog]
        for args, status in [(["discs"], 0), (["find", "песня"], 0), (["find", "--long", "e"], 0),
                             (["find", "nothing-like-this"], 1), (["show", "-L", "3", "1"], 0),
                             (["show", "-L", "3", "--format", "json", "1"], 0)]:
            with self.subTest(args=args):
                out = self.check_same_output([*catalog, *args], status).stdout
                self.assertEqual(out == b"", status == 1)

    def test_cover_messages(self):
        if not COVER:
            self.skipTest("built without the window programs")
        cases = [
            ([COVER, "--bogus"], 2, "unknown option '--bogus'", "stderr"),
            ([COVER, "-c", "box", self.path("long.txt")], 2, "needs jewel, slim, dvd or label", "stderr"),
            ([COVER, self.path("missing")], 2, "cannot read", "stderr"),
            ([COVER, "-o", self.path("b.pdf"), self.path("binary")], 2, "not a listing", "stderr"),
            ([COVER, "--help"], 0, "Usage: tamberlo-cover", "stdout"),
            # Many lines on a disc label go on into a booklet page: counts
            # in their plural forms.
            ([COVER, "-c", "label", "-o", self.path("label.pdf"), self.path("long.txt")], 0,
             "into 1 booklet page at 6 pt", "stderr"),
        ]
        for args, status, english, stream in cases:
            with self.subTest(args=args[1:]):
                c, ru = self.check_message(args, status, english, stream)
                if "label" in args:
                    self.assertIn("holds 2 sheets", c.stderr.decode())
                    self.assertIn("на 1 странице буклета", ru.stderr.decode())
                    self.assertIn("2 листа", ru.stderr.decode())


if __name__ == "__main__":
    LISTER, CATALOG = sys.argv[1], sys.argv[2]
    COVER = sys.argv[3] if len(sys.argv) > 3 else None
    del sys.argv[1:]
    if not has_ru_locale():
        print(f"no {RU_LOCALE} locale (scripts/ru_locale.sh makes it)", file=sys.stderr)
        sys.exit(1 if os.environ.get("TAMBERLO_REQUIRE_RU_LOCALE") == "1" else 77)
    unittest.main(verbosity=2)
