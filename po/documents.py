#!/usr/bin/env python3
"""The game's documents in other languages: the help pages (HTML), the manual page
and the page's web app manifest, each translated through a gettext catalog.

    documents.py template xhtml|man TEMPLATE MASTER...
        Makes a document catalog's template (po4a) from the English documents:
        every paragraph, heading and list item, the markup that stays inside one.

    documents.py texts TEMPLATE FILE...
        The texts of files xgettext does not read, as a template for the program's
        catalog: a web app manifest's name, short name and description, and an NSIS
        script's English LangStrings (the installer's own texts).

    documents.py installer OUTPUT SCRIPT PO_DIR
        The installer's languages as an NSIS header for SCRIPT: NSIS's own pages in
        each language of PO_DIR/LINGUAS, and SCRIPT's English LangStrings in each,
        from the language's catalog PO_DIR/<language>.po.

    documents.py messages CATALOG LANGUAGE < TEXTS.json > TRANSLATED.json
        The program's texts of the JSON list TEXTS in LANGUAGE, as a JSON object from
        each English text to its translation (the English where there is none).
        CATALOG is the language's po/<language>.po or, for a pseudo-locale, the
        template. For what must be in place before the page's code runs.

    documents.py check-markup xhtml|man CATALOG
        Exit 1 when a translation in a document's catalog lacks markup its English
        has, or adds some: an HTML tag (a link and its target, a key), or the manual
        page's font changes and escapes. Each is named with its English.

    documents.py translate xhtml|man|webmanifest MASTER CATALOG LANGUAGE OUTPUT
        Writes MASTER in LANGUAGE. CATALOG is the language's catalog (po/help/de.po,
        po/man/de.po; for the manifest the program's po/de.po), or a template (.pot),
        which is made into the pseudo-locale LANGUAGE (en_XA, ar_XB) first. A text
        the catalog does not translate stays English. An HTML page names its language
        (and its direction, right to left for Arabic) on <html>; the manifest gets
        "lang" and "dir". The English documents are never passed through here: they
        are used as they are, byte for byte.

Debian's po4a and gettext; run from anywhere.
"""
import gettext
import json
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

# What po4a's modules are told. The page's language goes on <html> from the catalog's
# name, not from a translator; the style sheet is not text; a screen reader's name for
# a part of the page is.
PO4A_OPTIONS = {
    "xhtml": "-o nodefault=lang -o untranslated=<style> -o attributes=aria-label",
    "man": "",
}
PSEUDO_MARKUP = {"xhtml": "html", "man": "man", "webmanifest": None}
# Languages written from right to left (their code before any "_REGION").
RIGHT_TO_LEFT = {"ar", "ckb", "dv", "fa", "he", "ps", "sd", "ug", "ur", "yi"}
# NSIS's name of each language (its file in "Contrib/Language files").
NSIS_LANGUAGES = {
    "ar": "Arabic", "ca": "Catalan", "cs": "Czech", "da": "Danish", "de": "German",
    "el": "Greek", "es": "Spanish", "fa": "Farsi", "fi": "Finnish", "fr": "French",
    "he": "Hebrew", "hu": "Hungarian", "id": "Indonesian", "it": "Italian", "ja": "Japanese",
    "ko": "Korean", "nl": "Dutch", "nb": "Norwegian", "pl": "Polish", "pt": "Portuguese",
    "pt_BR": "PortugueseBR", "ro": "Romanian", "ru": "Russian", "sv": "Swedish", "th": "Thai",
    "tr": "Turkish", "uk": "Ukrainian", "vi": "Vietnamese", "zh_CN": "SimpChinese",
    "zh_TW": "TradChinese",
}
# The manifest's members a player sees.
MANIFEST_TEXTS = ("name", "short_name", "description")


def language_tag(language):
    """The catalog's name as HTML and the manifest name a language: pt_BR -> pt-BR."""
    return language.replace("_", "-")


def direction(language):
    return "rtl" if language.split("_")[0] in RIGHT_TO_LEFT else "ltr"


def catalog_for(kind, catalog, language, work):
    """The .po to translate with: the catalog itself, or its template made into the
    pseudo-locale `language`."""
    if not catalog.endswith(".pot"):
        return catalog
    pseudo = os.path.join(work, f"{language}.po")
    command = [sys.executable, os.path.join(HERE, "pseudo-locale.py")]
    if PSEUDO_MARKUP[kind]:
        command.append(f"--markup={PSEUDO_MARKUP[kind]}")
    with open(pseudo, "w", encoding="utf-8") as out:
        subprocess.run(command + [catalog, language], stdout=out, check=True)
    return pseudo


def po4a(config_lines, *options):
    """Runs po4a on a configuration of these lines, from the project's root, so that
    the template's references name the documents as the tree does."""
    with tempfile.NamedTemporaryFile("w", suffix=".cfg", encoding="utf-8") as config:
        config.write("\n".join(config_lines) + "\n")
        config.flush()
        result = subprocess.run(["po4a", "-M", "UTF-8", "-L", "UTF-8", *options, config.name],
                                cwd=ROOT, capture_output=True, text=True)
    if result.returncode != 0:
        sys.stderr.write(result.stdout + result.stderr)
        sys.exit(f"documents.py: po4a failed ({result.returncode})")


def template(kind, output, masters):
    # No language: only the template is made (po4a reads options only after an
    # output, which is never written here).
    lines = [f"[po4a_paths] {os.path.abspath(output)}"]
    for master in masters:
        lines.append(f"[type: {kind}] {os.path.relpath(os.path.abspath(master), ROOT)} "
                     f'$lang:/dev/null opt:"{PO4A_OPTIONS[kind]}"')
    po4a(lines, "--no-translations", "--force", "--package-name", "Goalvanta",
         "--package-version", "1.00", "--copyright-holder", "The Goalvanta developers",
         "--msgid-bugs-address", "support@goalvanta.example")


def po_quoted(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n") + '"'


# An NSIS string in double quotes: $\" is a quote, $\n a line break, $$ a dollar.
NSIS_ESCAPES = {'$\\"': '"', "$\\n": "\n", "$\\r": "\r", "$\\t": "\t", "$$": "$"}
ENGLISH_LANGSTRING = re.compile(r'^\s*LangString\s+(\w+)\s+\$\{LANG_ENGLISH\}\s+"((?:[^"$]|\$.)*)"\s*$')


def nsis_unquoted(text):
    return re.sub(r'\$\\["nrt]|\$\$', lambda m: NSIS_ESCAPES[m.group(0)], text)


def nsis_quoted(text):
    text = text.replace("$", "$$")
    for escaped, plain in NSIS_ESCAPES.items():
        if escaped != "$$":
            text = text.replace(plain, escaped)
    return '"' + text + '"'


def english_langstrings(script):
    """(name, English text, line) of each English LangString of an NSIS script."""
    with open(script, encoding="utf-8") as source:
        for number, line in enumerate(source, 1):
            match = ENGLISH_LANGSTRING.match(line)
            if match:
                yield match.group(1), nsis_unquoted(match.group(2)), number


def file_texts(path):
    """(text, line) of each text a player sees in a manifest or an NSIS script."""
    if path.endswith(".nsi"):
        return [(text, line) for _, text, line in english_langstrings(path)]
    with open(path, encoding="utf-8") as source:
        lines = source.read().split("\n")
    manifest = json.loads("\n".join(lines))
    found = []
    for key in MANIFEST_TEXTS:
        line = next(n for n, text in enumerate(lines, 1) if text.strip().startswith(f'"{key}"'))
        found.append((manifest[key], line))
    return found


def texts(output, files):
    references = {}
    for path in files:
        for text, line in file_texts(path):
            references.setdefault(text, []).append(f"{os.path.relpath(os.path.abspath(path), ROOT)}:{line}")
    with open(output, "w", encoding="utf-8") as pot:
        pot.write('msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n')
        for text, where in references.items():
            pot.write(f"\n#: {' '.join(where)}\nmsgid {po_quoted(text)}\nmsgstr \"\"\n")


def languages(po_dir):
    with open(os.path.join(po_dir, "LINGUAS"), encoding="utf-8") as linguas:
        return [word for line in linguas for word in line.split("#")[0].split()]


def installer(output, script, po_dir):
    strings = list(english_langstrings(script))
    lines = ["; The installer's languages besides English, made by po/documents.py from the",
             "; catalogs: NSIS's own pages, then the installer's own texts in each."]
    catalogs = {}
    with tempfile.TemporaryDirectory() as work:
        for language in languages(po_dir):
            if language not in NSIS_LANGUAGES:
                sys.exit(f"documents.py: no NSIS language for {language}: add it to NSIS_LANGUAGES")
            lines.append(f'!insertmacro MUI_LANGUAGE "{NSIS_LANGUAGES[language]}"')
            catalogs[language] = translations(os.path.join(po_dir, f"{language}.po"), work)
    for language, catalog in catalogs.items():
        constant = "${LANG_" + NSIS_LANGUAGES[language].upper() + "}"
        for name, text, _ in strings:
            lines.append(f"LangString {name} {constant} {nsis_quoted(catalog.gettext(text))}")
    # With its byte order mark NSIS reads the file as UTF-8, whatever the build
    # machine's code page.
    with open(output, "w", encoding="utf-8-sig") as header:
        header.write("\n".join(lines) + "\n")


def translate_document(kind, master, po, language, output):
    # The output is written whatever share of the catalog is translated (-k 0): what
    # is missing stays English, as in the program.
    po4a([f"[po4a_langs] {language}",
          f"[po4a_paths] {os.path.abspath(po)}.pot {language}:{os.path.abspath(po)}",
          f"[type: {kind}] {os.path.abspath(master)} {language}:{os.path.abspath(output)} "
          f'opt:"{PO4A_OPTIONS[kind]}"'],
         "--no-update", "--force", "--keep", "0")
    if kind == "xhtml":
        with open(output, encoding="utf-8") as page:
            text = page.read()
        attributes = f'lang="{language_tag(language)}"'
        if direction(language) == "rtl":
            attributes += ' dir="rtl"'
        text = re.sub(r'<html lang="[^"]*"', f"<html {attributes}", text, count=1)
        with open(output, "w", encoding="utf-8") as page:
            page.write(text)


def translations(po, work):
    """The catalog as Python's gettext reads it: compiled by msgfmt, which leaves out
    what is fuzzy or untranslated."""
    mo = os.path.join(work, "catalog.mo")
    subprocess.run(["msgfmt", "--check", "-o", mo, po], check=True)
    with open(mo, "rb") as compiled:
        return gettext.GNUTranslations(compiled)


def translate_manifest(master, po, language, output, work):
    with open(master, encoding="utf-8") as source:
        manifest = json.load(source)
    catalog = translations(po, work)
    translated = {}
    for key, value in manifest.items():
        translated[key] = catalog.gettext(value) if key in MANIFEST_TEXTS else value
        if key == "description":
            translated["lang"] = language_tag(language)
            translated["dir"] = direction(language)
    with open(output, "w", encoding="utf-8") as out:
        json.dump(translated, out, ensure_ascii=False, indent=2)
        out.write("\n")


# The markup a translation must keep, in any order: HTML's tags (less the texts of
# the attributes a translator translates; an entity such as &rsquo; may give way to
# the language's own punctuation); the manual page's font changes (B<, I<, ...)
# with their ends, and roff's escapes.
MARKUP = {
    "xhtml": lambda text: sorted(re.sub(r'\s(?:title|alt)="[^"]*"', "", tag)
                                 for tag in re.findall(r"<[^<>]*>", text)),
    "man": lambda text: sorted(re.findall(r"[A-Z]<|>|\\(?:\(..|\[[^\]]*\]|[fs*]\S|.)", text)),
}


def check_markup(kind, po):
    with tempfile.TemporaryDirectory() as work:
        catalog = translations(po, work)
    wrong = 0
    for msgid, msgstr in catalog._catalog.items():
        if isinstance(msgid, str) and msgid and MARKUP[kind](msgid) != MARKUP[kind](msgstr):
            print(f"{po}: the markup of this text is not kept:\n  {msgid}\n  {msgstr}", file=sys.stderr)
            wrong += 1
    return wrong == 0


def messages(catalog, language):
    wanted = json.load(sys.stdin)
    with tempfile.TemporaryDirectory() as work:
        translated = translations(catalog_for("webmanifest", catalog, language, work), work)
    json.dump({text: translated.gettext(text) for text in wanted}, sys.stdout, ensure_ascii=False)


def main(argv):
    if len(argv) == 4 and argv[1] == "messages":
        messages(argv[2], argv[3])
    elif len(argv) >= 3 and argv[1] == "texts":
        texts(argv[2], argv[3:])
    elif len(argv) == 4 and argv[1] == "check-markup" and argv[2] in PO4A_OPTIONS:
        sys.exit(0 if check_markup(argv[2], argv[3]) else 1)
    elif len(argv) == 5 and argv[1] == "installer":
        installer(*argv[2:])
    elif len(argv) >= 4 and argv[1] == "template" and argv[2] in PO4A_OPTIONS:
        template(argv[2], argv[3], argv[4:])
    elif len(argv) == 7 and argv[1] == "translate" and argv[2] in PSEUDO_MARKUP:
        kind, master, catalog, language, output = argv[2:]
        with tempfile.TemporaryDirectory() as work:
            po = catalog_for(kind, catalog, language, work)
            if kind == "webmanifest":
                translate_manifest(master, po, language, output, work)
            else:
                translate_document(kind, master, po, language, output)
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
