#!/usr/bin/env bash
# The catalogs as CI holds them: the template has every text the code marks (and
# none it no longer has), and the catalog of every language of po/LINGUAS is whole
# (every text translated, none fuzzy, msgfmt --check clean: its placeholders and
# header sound). Prints msgfmt's statistics for each.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
po/update-catalogs.sh --check || status=1
while read -r language; do
    [ -n "$language" ] || continue
    report=$(LC_ALL=C msgfmt --check --statistics -o /dev/null "po/$language.po" 2>&1) || status=1
    echo "$language: $report"
    case "$report" in
    *untranslated* | *fuzzy*) status=1 ;;
    esac
done < <(sed 's/#.*//' po/LINGUAS)
exit $status
