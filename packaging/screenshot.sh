#!/usr/bin/env bash
# A screenshot of the game from the build tree in a language, on an X server of its
# own with a window manager (Xvfb and openbox), for translators and reviewers:
#
#   packaging/screenshot.sh LANGUAGE OUTPUT.png [SCALE] [KEYS...]
#
# LANGUAGE names a catalog beside the program (build/default/src/window/locale),
# e.g. de, ja, ar or the pseudo-locales en_XA and ar_XB; SCALE is the display scale
# (1, 1.5, 2); each of KEYS is pressed in turn before the picture is taken, as
# xdotool names keys ("Return", "alt+h", "ctrl+Tab"). The numbers are grouped as
# the language's own number settings group them. GOALVANTA_GAME names another
# build's program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
language=$1 output=$2 scale=${3:-1}
shift $(($# < 3 ? $# : 3))
game=${GOALVANTA_GAME:-$root/build/default/src/window/goalvanta}
[ -x "$game" ] || { echo "screenshot: build the game first (cmake --build build/default)" >&2; exit 2; }

work=$(mktemp -d)
chmod 700 "$work"
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT
display=:$((90 + RANDOM % 100))
size=$(awk -v s="$scale" 'BEGIN { printf "%dx%dx24", 1100 * s, 760 * s }')
Xvfb "$display" -screen 0 "$size" -fbdir "$work" -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
sleep 1
DISPLAY=$display openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1
# A home and runtime folder of its own: no other running game is disturbed, and
# the slots it may write go nowhere else.
env -i PATH="$PATH" DISPLAY="$display" HOME="$work" XDG_RUNTIME_DIR="$work" \
    LANG="$language.UTF-8" LANGUAGE="$language" QT_SCALE_FACTOR="$scale" \
    "$game" >"$work/game.log" 2>&1 &
pids+=($!)
sleep 3
for key in "$@"; do
    DISPLAY=$display xdotool key "$key"
    sleep 0.7
done
sleep 0.5
python3 "$root/packaging/windows/xwd-to-png.py" "$work/Xvfb_screen0" "$output"
echo "$output"
