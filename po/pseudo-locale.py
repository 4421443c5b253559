#!/usr/bin/env python3
"""Makes a pseudo-locale's catalog from the template: every text "translated" into
a look-alike that no English text matches, so that a screen still showing plain
English shows a text that is not in a catalog, and that is longer, as German and
Russian are, so that a text cut off by its control shows it.

    pseudo-locale.py po/goalvanta.pot en_XA > en_XA.po   accented, [bracketed], 40 % longer
    pseudo-locale.py po/goalvanta.pot ar_XB > ar_XB.po   the same, written right to left

Placeholders (%s, %2$s, %d, %%), line breaks and the menus' "&" keys stay as they are.
"""
import re
import sys

ACCENTED = dict(zip("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ",
                    "àƀçđéƒĝĥîĵķļɱñöþǫŕšţûṽŵẋýžÀɃÇĐÉƑĜĤÎĴĶĻṀÑÖÞǪŔŠŢÛṼŴẊÝŽ"))
# What must pass unchanged: placeholders, escapes, and a key's "&" with its letter.
KEEP = re.compile(r"%(?:\d+\$)?[sd%]|\\[nrt\"\\]|&&|&.")


def pseudo(text):
    if text == "default:LTR":
        return None  # filled in per locale below
    out, letters, at = [], 0, 0
    for match in KEEP.finditer(text):
        for c in text[at:match.start()]:
            out.append(ACCENTED.get(c, c))
            letters += c.isalpha()
        out.append(match.group(0))
        at = match.end()
    for c in text[at:]:
        out.append(ACCENTED.get(c, c))
        letters += c.isalpha()
    padding = " " + "~" * max(1, round(len(text) * 0.4) - 1) if text.strip() else ""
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


def main(template, language):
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
            text = pseudo(msgid)
            if language.startswith("ar"):
                text = "\u200f" + text + "\u200f"  # right-to-left marks around it
        if context is not None:
            print(f'msgctxt "{context}"')
        print(f'msgid "{msgid}"\nmsgstr "{text}"\n')


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
