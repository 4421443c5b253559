#!/usr/bin/env bash
# Makes the catalogs' template, po/goalvanta.pot, anew from every text the code
# marks (the core's and the desktop's C++, the page's TypeScript), then brings each
# language's catalog (po/<language>.po, the languages in po/LINGUAS) up to date
# with it: new texts are added untranslated, changed ones marked fuzzy for review.
#
#   po/update-catalogs.sh           the template and the catalogs
#   po/update-catalogs.sh --check   only compare: exit 1 when the template in the
#                                   tree lacks a text of the code, or has one the
#                                   code no longer has
#
# The marks: Tr("text"), TrC("context", "text"), TrNoop("text") in C++ and
# TypeScript alike (the page's are turned into JavaScript first, which xgettext
# reads); QTr("text") and QTrC("context", "text") in the desktop's Qt code. Debian's gettext; esbuild from the page's npm packages.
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

# The page's sources, without their types, keep their file names and lines.
mapfile -t page < <(git ls-files 'web/page/src/*.ts')
parts=("$work/cpp.pot")
if [ ${#page[@]} -gt 0 ]; then
    esbuild=web/page/node_modules/.bin/esbuild
    [ -x "$esbuild" ] || { echo "update-catalogs: run npm ci in web/page first" >&2; exit 2; }
    for file in "${page[@]}"; do
        mkdir -p "$work/js/$(dirname "$file")"
        "$esbuild" "$file" --loader:.ts=ts --log-level=error \
            --outfile="$work/js/${file%.ts}.js"
    done
    (cd "$work/js" && xgettext "${xgettext_common[@]}" --language=JavaScript \
        -o "$work/page.pot" "${page[@]/%.ts/.js}")
    [ -f "$work/page.pot" ] && parts+=("$work/page.pot")
fi
msgcat --use-first --sort-by-file -o "$work/goalvanta.pot" "${parts[@]}"
sed -i -e '1s/.*/# The texts of Goalvanta, to be translated: every catalog po\/<language>.po is made from it./' \
       -e 's/^# Copyright (C) YEAR /# Copyright (C) 2026 /' \
       -e 's/charset=CHARSET/charset=UTF-8/' "$work/goalvanta.pot"

# What the texts are, without the header's dates and the source lines.
texts() { msgcat --no-location --sort-output "$1" | sed '/^"POT-Creation-Date:/d'; }

if [ "${1:-}" = --check ]; then
    if ! diff <(texts "$template") <(texts "$work/goalvanta.pot") >"$work/diff"; then
        echo "po/goalvanta.pot is not the code's: run po/update-catalogs.sh" >&2
        cat "$work/diff" >&2
        exit 1
    fi
    echo "po/goalvanta.pot holds every text of the code"
    exit 0
fi

# The template changes only when the texts do, not for the date alone.
if [ ! -f "$template" ] || ! diff -q <(texts "$template") <(texts "$work/goalvanta.pot") >/dev/null; then
    cp "$work/goalvanta.pot" "$template"
fi
while read -r language; do
    [ -n "$language" ] || continue
    catalog=po/$language.po
    if [ -f "$catalog" ]; then
        msgmerge --quiet --update --backup=none --previous "$catalog" "$template"
    else
        msginit --no-translator --locale="$language" --input="$template" --output-file="$catalog"
    fi
done < <(sed 's/#.*//' po/LINGUAS)
