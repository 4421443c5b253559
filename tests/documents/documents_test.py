#!/usr/bin/env python3
"""The game's documents as the build makes them in other languages, seen through the
two pseudo-locales, in which every text the catalogs reach is a look-alike
("[Ĝöàļṽàñţà ~~~]") and en_XA's and ar_XB's pages hold no plain English word: one
that shows is a text the catalogs do not reach (a paragraph the template misses, or
markup po4a does not read).

    documents_test.py desktop <source folder> <build folder of src/window>
        the help pages beside the program, the manual pages under man/, and the
        desktop entry, metainfo and saved games' type made by msgfmt as the build
        makes them
    documents_test.py page <source folder> <the page's folder, built --pseudo-locales>
        the page's help pages and web app manifests
"""
import html.parser
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

EDITION, SOURCE, BUILD = sys.argv[1:4]
PSEUDO = {"en_XA": ("en-XA", None), "ar_XB": ("ar-XB", "rtl")}
ENGLISH_WORD = re.compile(r"[A-Za-z]{2,}")


class Page(html.parser.HTMLParser):
    """The text a reader sees (not the style sheet), the <html> tag's attributes, and
    every anchor and link."""

    def __init__(self, path):
        super().__init__()
        self.texts, self.ids, self.links, self.root = [], [], [], {}
        self._style = False
        with open(path, encoding="utf-8") as page:
            self.feed(page.read())

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "html":
            self.root = attrs
        # What a screen reader says, or a pointer shows, of an element.
        self.texts += [attrs[name] for name in ("aria-label", "title", "alt") if name in attrs]
        self._style = tag == "style"
        if "id" in attrs:
            self.ids.append(attrs["id"])
        if "href" in attrs:
            self.links.append(attrs["href"])

    def handle_endtag(self, tag):
        self._style = False

    def handle_data(self, data):
        if not self._style and data.strip():
            self.texts.append(" ".join(data.split()))


def help_page(language=None):
    """The help page as built, in `language` or in English."""
    if EDITION == "page":
        return os.path.join(BUILD, f"help.{language}.html" if language else "help.html")
    return os.path.join(BUILD, f"goalvanta_help.{language}.html" if language else "goalvanta_help.html")


class EnglishHelpPage(unittest.TestCase):
    def test_the_source_byte_for_byte(self):
        with open(os.path.join(SOURCE, "data", "goalvanta_help.html"), "rb") as source, \
                open(help_page(), "rb") as built:
            self.assertEqual(source.read(), built.read())


class HelpPages(unittest.TestCase):
    def test_every_text_translated_links_and_language_kept(self):
        english = Page(help_page())
        for language, (tag, direction) in PSEUDO.items():
            with self.subTest(language=language):
                page = Page(help_page(language))
                untranslated = [text for text in page.texts if ENGLISH_WORD.search(text)]
                self.assertEqual(untranslated, [], "texts the catalog does not reach")
                self.assertEqual(page.root.get("lang"), tag)
                self.assertEqual(page.root.get("dir"), direction)
                self.assertEqual((page.ids, page.links), (english.ids, english.links))


class Manifests(unittest.TestCase):
    def test_texts_translated_the_rest_kept(self):
        with open(os.path.join(BUILD, "manifest.webmanifest"), encoding="utf-8") as source:
            english = json.load(source)
        for language, (tag, direction) in PSEUDO.items():
            with self.subTest(language=language):
                with open(os.path.join(BUILD, f"manifest.{language}.webmanifest"), encoding="utf-8") as built:
                    manifest = json.load(built)
                texts = ("name", "short_name", "description")
                for key in texts:
                    self.assertRegex(manifest[key], r"^\u200f?\[", key)
                self.assertEqual((manifest.pop("lang"), manifest.pop("dir")), (tag, direction or "ltr"))
                self.assertEqual({k: v for k, v in manifest.items() if k not in texts},
                                 {k: v for k, v in english.items() if k not in texts})


class ManualPages(unittest.TestCase):
    def test_formats_cleanly_with_every_text_translated(self):
        for language in PSEUDO:
            with self.subTest(language=language):
                page = os.path.join(BUILD, "man", language, "goalvanta.6")
                # As man-db formats it (preconv for UTF-8), with every warning.
                shown = subprocess.run(["groff", "-k", "-man", "-ww", "-Tutf8", "-P-cbou",
                                        page], capture_output=True, text=True, check=True)
                self.assertEqual(shown.stderr, "")
                untranslated = [line for line in shown.stdout.splitlines()
                                if ENGLISH_WORD.search(line)]
                self.assertEqual(untranslated, [], "texts the catalog does not reach")
                with open(page + ".gz", "rb") as compressed, open(page, "rb") as plain:
                    self.assertEqual(subprocess.run(["gunzip", "-c"], input=compressed.read(),
                                                    capture_output=True, check=True).stdout,
                                     plain.read())


class DesktopFiles(unittest.TestCase):
    """The desktop files made as the build makes them (msgfmt --desktop / --xml from a
    folder of catalogs), here from pseudo-locale catalogs of the program's template."""

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp()
        po = os.path.join(cls.work, "po")
        os.mkdir(po)
        with open(os.path.join(po, "LINGUAS"), "w") as linguas:
            linguas.write("# pseudo-locales\n" + "\n".join(PSEUDO) + "\n")
        for language in PSEUDO:
            with open(os.path.join(po, f"{language}.po"), "w") as catalog:
                subprocess.run([sys.executable, os.path.join(SOURCE, "po", "pseudo-locale.py"),
                                os.path.join(SOURCE, "po", "goalvanta.pot"), language],
                               stdout=catalog, check=True)
        cls.files = {}
        for name, mode in (("example.goalvanta.Goalvanta.desktop.in", "--desktop"),
                           ("example.goalvanta.Goalvanta.metainfo.xml", "--xml"),
                           ("goalvanta-mime.xml", "--xml")):
            source = os.path.join(SOURCE, "data", name)
            output = os.path.join(cls.work, name.removesuffix(".in"))
            subprocess.run(["msgfmt", mode, "-d", po, "--template", source, "-o", output], check=True)
            cls.files[name] = (source, output)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work)

    def lines(self, name):
        source, output = self.files[name]
        with open(source, encoding="utf-8") as a, open(output, encoding="utf-8") as b:
            return a.read().splitlines(), b.read().splitlines()

    def test_english_kept_and_each_text_in_every_language(self):
        # Each language's line sits beside its English one, which stays as it was.
        translated = re.compile(r'^\w+\[(\w+)\]=|xml:lang="(\w+)"')
        expected = {"example.goalvanta.Goalvanta.desktop.in": 4,  # Name, GenericName, Comment, Keywords
                    "example.goalvanta.Goalvanta.metainfo.xml": 5,  # name, summary, 2 p, developer
                    "goalvanta-mime.xml": 1}  # comment
        for name, count in expected.items():
            with self.subTest(file=name):
                english, built = self.lines(name)
                added = [line for line in built if translated.search(line.strip())]
                self.assertEqual([line for line in built if line not in added], english)
                for language in PSEUDO:
                    mine = [line for line in added if language in translated.search(line.strip()).groups()]
                    self.assertEqual(len(mine), count, language)
                    self.assertFalse([line for line in mine if "[" not in line], language)

    def test_valid_for_the_desktop(self):
        _, entry = self.files["example.goalvanta.Goalvanta.desktop.in"]
        with open(entry, encoding="utf-8") as source:
            text = source.read().replace("@GOALVANTA_COMMAND@", "/usr/games/goalvanta")
        with open(entry, "w", encoding="utf-8") as out:
            out.write(text)
        result = subprocess.run(["desktop-file-validate", entry], capture_output=True, text=True)
        self.assertEqual((result.returncode, result.stdout), (0, ""))
        _, metainfo = self.files["example.goalvanta.Goalvanta.metainfo.xml"]
        result = subprocess.run(["appstreamcli", "validate", "--no-net", metainfo],
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stdout)
        _, mime = self.files["goalvanta-mime.xml"]
        database = os.path.join(self.work, "mime")
        os.makedirs(os.path.join(database, "packages"))
        shutil.copy(mime, os.path.join(database, "packages"))
        subprocess.run(["update-mime-database", database], capture_output=True, check=True)
        with open(os.path.join(database, "application", "x-goalvanta-save.xml"), encoding="utf-8") as typ:
            self.assertIn('<comment xml:lang="en_XA">[Ĝöàļṽàñţà šàṽéđ ĝàɱé', typ.read())


def load_tests(loader, tests, pattern):
    if EDITION == "desktop":
        cases = (EnglishHelpPage, HelpPages, ManualPages, DesktopFiles)
    else:
        cases = (HelpPages, Manifests)
    return unittest.TestSuite(loader.loadTestsFromTestCase(case) for case in cases)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
