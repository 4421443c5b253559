#!/usr/bin/env bash
# The catalogs as CI holds them: the templates have every text the code and the
# documents hold (and none they no longer have), and every catalog of every
# language of po/LINGUAS (po/<language>.po, po/help/<language>.po,
# po/man/<language>.po) is whole: every text translated, none fuzzy, msgfmt --check
# clean (its placeholders and header sound), the documents' markup kept (a tag, a
# link, a font change), and its header naming the project's own team for the
# language. Prints msgfmt's statistics for each.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
po/update-catalogs.sh --check || status=1
while read -r language; do
    [ -n "$language" ] || continue
    for catalog in "po/$language.po" "po/help/$language.po" "po/man/$language.po"; do
        report=$(LC_ALL=C msgfmt --check --statistics -o /dev/null "$catalog" 2>&1) || status=1
        echo "$catalog: $report"
        case "$report" in
        *untranslated* | *fuzzy*) status=1 ;;
        esac
        grep -q '^"Language-Team: Goalvanta ' "$catalog" ||
            { echo "$catalog: the header's Language-Team is not the project's own" >&2; status=1; }
    done
    po/documents.py check-markup xhtml "po/help/$language.po" || status=1
    po/documents.py check-markup man "po/man/$language.po" || status=1
done < <(sed 's/#.*//' po/LINGUAS)
exit $status
