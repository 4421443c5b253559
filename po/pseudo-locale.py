#!/usr/bin/env python3
"""Makes a pseudo-locale's catalog from the template: every text "translated" into
a look-alike that no English text matches, so that a screen still showing plain
English shows a text that is not in a catalog, and that is longer, as German and
Russian are, so that a text cut off by its control shows it.

    pseudo-locale.py po/goalvanta.pot en_XA > en_XA.po   accented, [bracketed], 40 % longer
    pseudo-locale.py po/goalvanta.pot ar_XB > ar_XB.po   the same, written right to left
    pseudo-locale.py --markup=html po/help/goalvanta-help.pot en_XA > en_XA.po
    pseudo-locale.py --markup=man po/man/goalvanta-man.pot en_XA > en_XA.po

Placeholders (%s, %2$s, %d, %%), line breaks and the menus' "&" keys stay as they are;
so do the documents' markup: HTML tags and entities (--markup=html), and the manual
page's font markup (B<...>, I<...>: the letter and the brackets, E<lt>) and roff escapes
(--markup=man). A letter of markup turned into a look-alike would break the page.
"""
import argparse
import re

ACCENTED = dict(zip("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ",
                    "àƀçđéƒĝĥîĵķļɱñöþǫŕšţûṽŵẋýžÀɃÇĐÉƑĜĤÎĴĶĻṀÑÖÞǪŔŠŢÛṼŴẊÝŽ"))
# What must pass unchanged: placeholders, escapes, and a key's "&" with its letter.
KEEP = re.compile(r"%(?:\d+\$)?[sd%]|\\[nrt\"\\]|&&|&.")
# The catalogs hold the texts escaped as in a .po file: a backslash is "\\" there.
MARKUP = {
    "html": re.compile(r"<[^<>]*>|&(?:[A-Za-z]+|#[0-9]+|#x[0-9A-Fa-f]+);|\\[nrt\"\\]"),
    "man": re.compile(r"E<[a-z0-9]+>|[A-Z]<|>|\\\\(?:\(..|\[[^\]]*\]|[fs*]\S|.)|\\[nrt\"\\]"),
}


def pseudo(text, keep=KEEP):
    if text == "default:LTR":
        return None  # filled in per locale below
    out, letters, at = [], 0, 0
    for match in keep.finditer(text):
        for c in text[at:match.start()]:
            out.append(ACCENTED.get(c, c))
            letters += c.isalpha()
        out.append(match.group(0))
        at = match.end()
    for c in text[at:]:
        out.append(ACCENTED.get(c, c))
        letters += c.isalpha()
    padding = " " + "~" * max(1, round(len(text) * 0.4) - 1) if text.strip() else ""
    if keep is not KEEP:
        # A document's paragraph is long: its padding is words of 8 that lines can
        # break between, or a page would overflow its width (and a manual page's
        # lines could not be filled).
        padding = re.sub(r"(~{8})(?=~)", r"\1 ", padding)
    return "[" + "".join(out) + padding + "]"


def entries(template):
    """(comments, context, msgid) of each entry, the header first with msgid ''."""
    block = []
    for line in open(template, encoding="utf-8").read().split("\n\n"):
        block.append(line)
    for entry in block:
        context = msgid = None
        current = None
        for line in entry.splitlines():
            if line.startswith("msgctxt "):
                current, context = "ctx", eval_po(line[8:])
            elif line.startswith("msgid "):
                current, msgid = "id", eval_po(line[6:])
            elif line.startswith("msgstr"):
                current = None
            elif line.startswith('"') and current == "id":
                msgid += eval_po(line)
            elif line.startswith('"') and current == "ctx":
                context += eval_po(line)
        if msgid is not None:
            yield context, msgid


def eval_po(quoted):
    # A .po string: C escapes inside double quotes, kept escaped as they are.
    return quoted.strip()[1:-1]


def main(template, language, keep=KEEP):
    header = ["Project-Id-Version: Goalvanta 1.00", "PO-Revision-Date: 2026-12-13 00:00+0000",
              "Last-Translator: po/pseudo-locale.py", "Language-Team: none",
              f"Language: {language}", "MIME-Version: 1.0",
              "Content-Type: text/plain; charset=UTF-8", "Content-Transfer-Encoding: 8bit"]
    print('msgid ""\nmsgstr ""')
    for field in header:
        print(f'"{field}\\n"')
    print()
    for context, msgid in entries(template):
        if msgid == "":
            continue
        if msgid == "default:LTR":
            text = "default:RTL" if language.startswith("ar") else "default:LTR"
        else:
            text = pseudo(msgid, keep)
            if language.startswith("ar"):
                text = "\u200f" + text + "\u200f"  # right-to-left marks around it
        if context is not None:
            print(f'msgctxt "{context}"')
        print(f'msgid "{msgid}"\nmsgstr "{text}"\n')


if __name__ == "__main__":
    arguments = argparse.ArgumentParser(description="Makes a pseudo-locale's catalog.")
    arguments.add_argument("--markup", choices=sorted(MARKUP), help="the documents' markup to keep")
    arguments.add_argument("template")
    arguments.add_argument("language")
    options = arguments.parse_args()
    main(options.template, options.language, MARKUP[options.markup] if options.markup else KEEP)
