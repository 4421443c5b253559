#!/usr/bin/env bash
# The Windows installer in other languages, without Windows: po/documents.py makes
# the installer's languages from catalogs (here four made from the template by the
# pseudo-locale, so that every text is a look-alike), and NSIS builds the installer
# with them, warnings taken as errors. A language NSIS has no name for stops the
# build instead of leaving an installer without it.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir -p "$work/po" "$work/stage"
printf '# the languages\nde\npt_BR\nja\nar\n' > "$work/po/LINGUAS"
for language in de pt_BR ja ar; do
    python3 "$root/po/pseudo-locale.py" "$root/po/goalvanta.pot" "$language" > "$work/po/$language.po"
done
nsh=$work/languages.nsh
python3 "$root/po/documents.py" installer "$nsh" "$root/packaging/windows/installer.nsi" "$work/po"
sed 's/^/  /' "$nsh"

# NSIS's own pages in each language, after English; each of the installer's texts in
# each, from the language's catalog.
[ "$(head -c 3 "$nsh")" = $'\xef\xbb\xbf' ] || fail "no byte order mark: NSIS would read the code page"
for name in German PortugueseBR Japanese Arabic; do
    grep -qx "!insertmacro MUI_LANGUAGE \"$name\"" "$nsh" || fail "no $name pages"
done
english=$(sed -nE 's/^LangString (\w+) \$\{LANG_ENGLISH\} .*/\1/p' "$root/packaging/windows/installer.nsi")
[ -n "$english" ] || fail "the installer has no texts of its own"
for string in $english; do
    for name in GERMAN PORTUGUESEBR JAPANESE ARABIC; do
        line=$(grep "^LangString $string \${LANG_$name} " "$nsh") || fail "$string in $name"
        # The pseudo-locale's look-alike, not the English.
        grep -q '"‏\?\[' <<<"$line" || fail "$string is not translated in $name: $line"
    done
done
grep -qx 'LangString FILE_TYPE_NAME ${LANG_GERMAN} "\[Ĝöàļṽàñţà šàṽéđ ĝàɱé ~~~~~~~\]"' "$nsh" ||
    fail "the saved games' type is not the catalog's"

# The installer builds with them: every language file found, every LangString
# defined in every language (NSIS warns of one that is not).
: > "$work/stage/goalvanta.exe"
: > "$work/stage/goalvanta_help.html"
icon=/usr/share/nsis/Contrib/Graphics/Icons/modern-install.ico
makensis -V2 -WX -DVERSION=1.00 "-DSTAGE=$work/stage" "-DOUTFILE=$work/goalvanta-1.00-setup.exe" "-DICON=$icon" \
    "-DLANGUAGES=$nsh" "$root/packaging/windows/installer.nsi" || fail "makensis"
[ -s "$work/goalvanta-1.00-setup.exe" ] || fail "no installer"

printf 'xx\n' > "$work/po/LINGUAS"
cp "$work/po/de.po" "$work/po/xx.po"
if message=$(python3 "$root/po/documents.py" installer "$nsh" "$root/packaging/windows/installer.nsi" \
             "$work/po" 2>&1); then
    fail "a language NSIS does not know was accepted"
fi
grep -q "no NSIS language for xx" <<<"$message" || fail "unclear refusal: $message"
echo "installer languages: built with German, Brazilian Portuguese, Japanese and Arabic"
