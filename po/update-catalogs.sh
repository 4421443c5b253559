#!/usr/bin/env bash
# Makes the catalogs' templates anew from the texts of the code and the documents,
# then brings each language's catalogs (the languages in po/LINGUAS) up to date with
# them: new texts are added untranslated, changed ones marked fuzzy for review.
#
#   po/goalvanta.pot -> po/<language>.po            every text the code marks (the
#       core's and the desktop's C++, the page's TypeScript), and the short texts of
#       the desktop files (the menu entry, the software centre's metainfo, the saved
#       games' file type), the page's manifest and the installer
#   po/help/goalvanta-help.pot -> po/help/<language>.po   the help pages: the
#       desktop's data/goalvanta_help.html and the page's own web/page/help-browser.html
#   po/man/goalvanta-man.pot -> po/man/<language>.po      the manual page data/goalvanta.6
#
#   po/update-catalogs.sh           the templates and the catalogs
#   po/update-catalogs.sh --check   only compare: exit 1 when a template in the
#                                   tree lacks a text of the code or the documents,
#                                   or has one they no longer have
#
# The marks: Tr("text"), TrC("context", "text"), TrNoop("text") in C++ and
# TypeScript alike (the page's are turned into JavaScript first, which xgettext
# reads); QTr("text") and QTrC("context", "text") in the desktop's Qt code. Debian's
# gettext and po4a (po/documents.py); TypeScript from the page's npm packages.
set -euo pipefail
cd "$(dirname "$0")/.."
template=po/goalvanta.pot
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

xgettext_common=(--from-code=UTF-8 --add-comments=TRANSLATORS: --sort-by-file
                 --package-name=Goalvanta --package-version=1.00
                 --copyright-holder="The Goalvanta developers"
                 --msgid-bugs-address=support@goalvanta.example
                 --keyword=Tr --keyword=TrC:1c,2 --keyword=TrNoop
                 --keyword=QTr --keyword=QTrC:1c,2)

mapfile -t cpp < <(git ls-files 'src/*.cpp' 'src/*.h' 'web/binding/*.cpp' 'web/binding/*.h')
xgettext "${xgettext_common[@]}" --language=C++ -o "$work/cpp.pot" "${cpp[@]}"

# The page's sources, without their types, read as JavaScript.
mapfile -t page < <(git ls-files 'web/page/src/*.ts')
parts=("$work/cpp.pot")
if [ ${#page[@]} -gt 0 ]; then
    # TypeScript's own transpiler, which keeps the comments (a TRANSLATORS: note among
    # them) where esbuild drops most.
    typescript=web/page/node_modules/typescript
    [ -d "$typescript" ] || { echo "update-catalogs: run npm ci in web/page first" >&2; exit 2; }
    node -e '
        const ts = require(process.argv[1]);
        const { readFileSync, writeFileSync, mkdirSync } = require("node:fs");
        const { dirname, join } = require("node:path");
        for (const file of process.argv.slice(3)) {
            const out = join(process.argv[2], file.replace(/\.ts$/, ".js"));
            mkdirSync(dirname(out), { recursive: true });
            const js = ts.transpileModule(readFileSync(file, "utf8"), {
                compilerOptions: { target: ts.ScriptTarget.ES2022, removeComments: false },
            }).outputText;
            writeFileSync(out, js);
        }' "$PWD/$typescript" "$work/js" "${page[@]}"
    (cd "$work/js" && xgettext "${xgettext_common[@]}" --language=JavaScript \
        -o "$work/page.pot" "${page[@]/%.ts/.js}")
    # The lines are the JavaScript's: each text points at its .ts file alone.
    if [ -f "$work/page.pot" ]; then
        awk '/^#: / {
                 line = "#:"; delete seen
                 for (i = 2; i <= NF; i++) {
                     sub(/\.js:[0-9]+$/, ".ts", $i)
                     if (!seen[$i]++) line = line " " $i
                 }
                 print line; next
             } { print }' "$work/page.pot" >"$work/page-ts.pot"
        parts+=("$work/page-ts.pot")
    fi
fi
# The desktop files, which xgettext reads itself (the metainfo and the file type by
# the ITS rules of appstream and shared-mime-info), and the texts of the page's
# manifest and the installer, which it does not.
desktop=(data/example.goalvanta.Goalvanta.desktop.in data/example.goalvanta.Goalvanta.metainfo.xml
         data/goalvanta-mime.xml)
# Joined to the C++'s by xgettext itself, which keeps every place a text is used.
xgettext "${xgettext_common[@]}" -j -o "$work/cpp.pot" "${desktop[@]}"
po/documents.py texts "$work/other.pot" web/page/manifest.webmanifest packaging/windows/installer.nsi
xgettext "${xgettext_common[@]}" -j -o "$work/cpp.pot" "$work/other.pot"
msgcat --use-first --sort-by-file -o "$work/goalvanta.pot" "${parts[@]}"
sed -i -e '1s/.*/# The texts of Goalvanta, to be translated: every catalog po\/<language>.po is made from it./' \
       -e 's/^# Copyright (C) YEAR /# Copyright (C) 2026 /' \
       -e 's/charset=CHARSET/charset=UTF-8/' "$work/goalvanta.pot"

# The documents, paragraph by paragraph (po4a).
mkdir -p "$work/help" "$work/man"
po/documents.py template xhtml "$work/help/goalvanta-help.pot" data/goalvanta_help.html \
    web/page/help-browser.html
po/documents.py template man "$work/man/goalvanta-man.pot" data/goalvanta.6
sed -i -e '1s/.*/# The help pages of Goalvanta, to be translated: every catalog po\/help\/<language>.po is made from it./' \
       -e 's/^# Copyright (C) YEAR /# Copyright (C) 2026 /' "$work/help/goalvanta-help.pot"
sed -i -e '1s/.*/# The manual page of Goalvanta, to be translated: every catalog po\/man\/<language>.po is made from it./' \
       -e 's/^# Copyright (C) YEAR /# Copyright (C) 2026 /' "$work/man/goalvanta-man.pot"
templates=(goalvanta.pot help/goalvanta-help.pot man/goalvanta-man.pot)

# What the texts are, without the header's dates and the source lines.
texts() { msgcat --no-location --sort-output "$1" | sed '/^"POT-Creation-Date:/d'; }

if [ "${1:-}" = --check ]; then
    status=0
    for template in "${templates[@]}"; do
        if ! diff <(texts "po/$template") <(texts "$work/$template") >"$work/diff"; then
            echo "po/$template is not the sources': run po/update-catalogs.sh" >&2
            cat "$work/diff" >&2
            status=1
        fi
    done
    [ $status = 0 ] && echo "the templates hold every text of the code and the documents"
    exit $status
fi

# A template changes only when its texts do, not for the date alone.
for template in "${templates[@]}"; do
    if [ ! -f "po/$template" ] || ! diff -q <(texts "po/$template") <(texts "$work/$template") >/dev/null; then
        mkdir -p "po/$(dirname "$template")"
        cp "$work/$template" "po/$template"
    fi
done
# A new catalog names the project's own team for its language, which its native
# speakers review and correct it through.
while read -r language; do
    [ -n "$language" ] || continue
    for template in "${templates[@]}"; do
        case $template in
        */*) catalog=po/${template%/*}/$language.po ;;
        *) catalog=po/$language.po ;;
        esac
        if [ -f "$catalog" ]; then
            msgmerge --quiet --update --backup=none --previous "$catalog" "po/$template"
        else
            msginit --no-translator --locale="$language" --input="po/$template" --output-file="$catalog"
            sed -i 's|^"Language-Team: none\\n"$|"Language-Team: Goalvanta '"$language"' translators <support@goalvanta.example>\\n"|' \
                "$catalog"
        fi
    done
done < <(sed 's/#.*//' po/LINGUAS)
