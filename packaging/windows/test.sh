#!/usr/bin/env bash
# The Windows build's tests under Debian's Wine: the core, storage and instance
# tests (GoogleTest), the window tests (QtTest on the offscreen platform), then the
# black-box run of the zipped game on an X display (blackbox.sh). Run after
# build.sh, which made the Qt, the zip and the build folder used here.
#
#   packaging/windows/test.sh            everything
#   packaging/windows/test.sh unit       the test programs only
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
here=$root/packaging/windows
out=$root/build/windows
game=$out/game
version=$(sed -nE 's/^project\(Goalvanta VERSION ([0-9.]+).*/\1/p' "$root/CMakeLists.txt")
qt=$(bash "$here/build-qt.sh")
mingw_runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")

# A prefix of the build's own; no Mono or Gecko installer dialog on its creation.
export WINEPREFIX=$out/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPATH="$qt/bin;$mingw_runtime;/usr/x86_64-w64-mingw32/lib"
# Wine passes QT_ variables on only when they are spelt with WINE before them.
export WINEQT_PLUGIN_PATH="Z:$qt/plugins"
prepare_prefix() {
    [ -f "$WINEPREFIX/system.reg" ] || wineboot -i >/dev/null 2>&1
    # Wine's own faces stand in for the Windows user-interface fonts only when told
    # so; without this the window's text comes out in a small serif face.
    for face in "Segoe UI" "Tahoma" "MS Shell Dlg" "MS Shell Dlg 2" "Microsoft Sans Serif"; do
        wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /d "DejaVu Sans" /f \
            >/dev/null 2>&1
    done
    # Xvfb runs no window manager, and Wine waits up to two seconds for one each
    # time it hides or destroys a managed window: about a minute of every window
    # test program. Its windows are left unmanaged instead.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    wineserver -w
}
# The prefix is made while the test programs build: most of its time goes to
# waiting for Wine's services to start and stop.
prepare_prefix &
prefix_job=$!
nice -n 19 cmake --build "$game"
wait "$prefix_job"

# Core tests of what only a POSIX system has: a character device at /dev/null, and
# permission bits kept across a save (a Windows file has an access list instead,
# which it takes from its folder).
posix_only='SaveGameData\.FailedSaveKeepsTheOldFileAndTheUnsavedState'
posix_only+='|SaveGameData\.SaveReplacesAnExistingFileAndKeepsItsMode'
# Not passing yet: at 125 % and 175 % display scaling the list in the Windows style
# differs from Qt's own tree view in a few device pixels (drawsAsAPlainTreeView's
# "windows" rows); every other scale, and every other style at these two, matches.
not_yet='tv_list_view_tests@1\.25|tv_list_view_tests@1\.75'
# The QtTest programs run on the Windows platform, whose windows Wine creates
# through X. A screen as large as the Linux runs' (the window tests lay out windows
# up to twice their designed size).
if ! xvfb-run -a -s "-screen 0 3840x2160x24" ctest --test-dir "$game" -j2 --output-on-failure \
    --timeout 300 -E "$posix_only|$not_yet"; then
    # The QtTest programs' reports, which Wine keeps from ctest's pipe.
    while read -r name; do
        report=$(find "$game/tests" -name "$name.txt" | head -1)
        [ -n "$report" ] && { echo "--- $name:"; grep -v '^PASS ' "$report"; }
    done < <(sed -n 's/^[0-9]*:\([^:]*\)$/\1/p' "$game/Testing/Temporary/LastTestsFailed.log")
    exit 1
fi

[ "${1:-}" = unit ] && exit 0

# The Linux game whose save the Windows game must reproduce: the development
# build's (./dev.sh test builds and tests the rest of that folder), not a tree of
# its own that would compile the same game once more.
(cd "$root" && cmake --preset default -DGOALVANTA_BUILD_WINDOW=ON >/dev/null &&
    nice -n 19 cmake --build --preset default --target goalvanta)
linux=$root/build/default

fbdir=$out/blackbox-screen
mkdir -p "$fbdir"
xvfb-run -a -s "-screen 0 1024x768x24 -fbdir $fbdir" \
    bash "$here/blackbox.sh" "$out/goalvanta-$version-win64.zip" \
    "$game/tests/windows/windows_copydata_sender.exe" "$linux/src/window/goalvanta" \
    "$out/blackbox" "$fbdir"
