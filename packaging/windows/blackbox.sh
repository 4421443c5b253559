#!/usr/bin/env bash
# The Windows game from the outside, under Wine on an X display (run through
# xvfb-run by test.sh): it starts from the unpacked zip with a saved game as its
# argument, is photographed and saves to a slot, whose bytes must equal the Linux
# build's save of the same game. Then it takes paths from another program's
# WM_COPYDATA and from its own second starts (one name outside the ANSI code page),
# each a different game: after each, a save to a new slot must hold exactly the game
# handed over, so a hand-over is judged by what it did, not by what was logged.
#
#   blackbox.sh ZIP WINDOWS_SENDER LINUX_GOALVANTA WORK_FOLDER SCREEN_DUMP_FOLDER
set -euo pipefail
zip=$1 sender=$2 linux_game=$3 work=$4 fbdir=$5
here=$(cd "$(dirname "$0")" && pwd)

fail() { echo "blackbox: FAIL: $*" >&2; exit 1; }
say() { echo "blackbox: $*" >&2; }

# Waits up to $2 seconds for the file $1.
wait_file() {
    local i
    for ((i = 0; i < $2 * 10; i++)); do [ -s "$1" ] && return 0; sleep 0.1; done
    return 1
}

# The newest visible window whose title is the game's, within $1 seconds.
find_window() {
    local i id
    for ((i = 0; i < $1 * 2; i++)); do
        id=$(xdotool search --onlyvisible --name '^Goalvanta' 2>/dev/null | tail -1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.5
    done
    return 1
}

# Saves to slot $2 through the keyboard, as a player does: Alt+S, then the digit.
save_to_slot() {
    local window=$1 slot=$2
    xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
    sleep 0.5
    xdotool key --window "$window" --clearmodifiers alt+s
    sleep 1
    xdotool key --clearmodifiers "$slot"
}

# Whatever this run started goes with it, also when a step fails: the Linux game
# by its process number, the Windows processes with the test prefix's wineserver.
linux_pid=
cleanup() {
    [ -n "$linux_pid" ] && kill "$linux_pid" 2>/dev/null
    wineserver -k 2>/dev/null || true
}
trap cleanup EXIT
wineserver -k 2>/dev/null || true # a game a failed run left in the prefix

rm -rf "$work"
mkdir -p "$work/linux" "$work/run" "$work/files"
# A game the prefix's user left unsaved at a session's end would be offered back
# at the start below: nothing is kept from an earlier run.
kept_games() { find "$WINEPREFIX/drive_c/users" -path '*/Goalvanta/unsaved-game.sav' 2>/dev/null; }
kept_games | while read -r file; do rm -f "$file"; done
chmod 700 "$work/run"

# --- The Linux build: saved games to start from, and its save of one of them ----
cp "$linux_game" "$work/linux/goalvanta"
# A data folder of the run's own: no game kept by the user's sessions is offered.
export XDG_RUNTIME_DIR=$work/run XDG_DATA_HOME=$work/linux-data QT_QPA_PLATFORM=xcb

# Starts the Linux game (with the arguments given), saves to slot $1 and ends it.
linux_save() {
    local slot=$1 file
    file=$work/linux/savedata/0${slot}savedata.sav
    shift
    "$work/linux/goalvanta" "$@" >>"$work/linux.log" 2>&1 &
    linux_pid=$!
    window=$(find_window 30) || fail "the Linux game shows no window"
    sleep 1
    save_to_slot "$window" "$slot"
    wait_file "$file" 10 || fail "the Linux game did not save to slot $slot"
    sleep 0.5
    kill "$linux_pid"; wait "$linux_pid" 2>/dev/null || true
    linux_pid=
}

# Every start makes a new game with its own random roster: one to start the Windows
# game with and one for each hand-over, so that each hand-over shows by its effect.
nonascii=$(printf '\xd0\x96\xe2\x82\xac\xe6\x97\xa5').gvs
slot=5
for name in given.gvs sent.gvs second.gvs "$nonascii" refused.gvs; do
    linux_save "$slot"
    mv "$work/linux/savedata/0${slot}savedata.sav" "$work/files/$name"
done
for name in sent.gvs second.gvs "$nonascii" refused.gvs; do
    cmp -s "$work/files/given.gvs" "$work/files/$name" && fail "two new games were the same"
done

linux_save 1 "$work/files/given.gvs"
unset QT_QPA_PLATFORM
say "Linux save of the given game: $(wc -c <"$work/linux/savedata/01savedata.sav") bytes"

# --- The Windows game, from its zip -------------------------------------------
# Nothing but the zip's own files: no Qt or runtime folder on the search path.
unset WINEPATH WINEQT_PLUGIN_PATH QT_PLUGIN_PATH
(cd "$work" && unzip -q "$zip")
program=$(find "$work" -maxdepth 2 -name goalvanta.exe | head -1)
[ -n "$program" ] || fail "no goalvanta.exe in the zip"
folder=$(dirname "$program")
log=$work/windows.log
wine "$program" "Z:$work/files/given.gvs" >"$log" 2>&1 &
windows_pid=$!
window=$(find_window 60) || { cat "$log" >&2; fail "the Windows game shows no window"; }
sleep 3
python3 "$here/xwd-to-png.py" "$fbdir/Xvfb_screen0" "$work/screenshot.png"
say "screenshot: $work/screenshot.png"

save_to_slot "$window" 1
wait_file "$folder/savedata/01savedata.sav" 15 || { cat "$log" >&2; fail "the Windows game did not save to its slot beside the program"; }
sleep 1
cmp "$folder/savedata/01savedata.sav" "$work/linux/savedata/01savedata.sav" ||
    fail "the slot's bytes differ from the Linux build's save of the same game"
say "slot file equals the Linux build's save ($(wc -c <"$folder/savedata/01savedata.sav") bytes)"

# Saves the running game to slot $1 and checks that it holds the game of file $2.
expect_game() {
    local slot=$1 expected=$2 what=$3
    sleep 2 # the hand-over is opened once the window is idle
    save_to_slot "$window" "$slot"
    wait_file "$folder/savedata/0${slot}savedata.sav" 15 ||
        fail "the Windows game did not save to slot $slot after $what"
    sleep 1
    cmp -s "$folder/savedata/0${slot}savedata.sav" "$expected" ||
        fail "after $what the game is not the one in $(basename "$expected")"
    say "$what: the running game is $(basename "$expected")"
}

# Another program's WM_COPYDATA, as the external interface describes it.
answer=$(wine "$sender" "Z:$work/files/sent.gvs" 2>&1) || fail "WM_COPYDATA not taken: $answer"
[[ $answer == *"answer 1"* ]] || fail "WM_COPYDATA answer: $answer"
expect_game 2 "$work/files/sent.gvs" "another program's WM_COPYDATA"
# A dwData other than 1 is not a hand-over: the game stays as it was.
if wine "$sender" "Z:$work/files/refused.gvs" 7 >/dev/null 2>&1; then
    fail "WM_COPYDATA with dwData 7 was taken"
fi
expect_game 3 "$work/files/sent.gvs" "a WM_COPYDATA with dwData 7"

# The program's own second start: an ASCII name goes by WM_COPYDATA, one outside the
# ANSI code page by the socket; both reach the running game.
wine "$program" "Z:$work/files/second.gvs" >>"$work/second.log" 2>&1 ||
    fail "the second start did not hand over (see $work/second.log)"
expect_game 4 "$work/files/second.gvs" "a second start"
wine "$program" "Z:$work/files/$nonascii" >>"$work/second.log" 2>&1 ||
    fail "the second start did not hand over a name outside the ANSI code page"
expect_game 5 "$work/files/$nonascii" "a second start with a name outside the ANSI code page"

# --- The end of the session -------------------------------------------------------
# A match leaves the game unsaved. The session's end (wineboot sends
# WM_QUERYENDSESSION, then WM_ENDSESSION) keeps it first, then asks "It is changed.
# Save file?"; No lets the session end: the game ends and the kept file goes.
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
sleep 0.5
xdotool key --window "$window" --clearmodifiers Return
sleep 1
wineboot --end-session >"$work/wineboot.log" 2>&1 &
ender=$!
box=
for _ in $(seq 60); do
    box=$(xdotool search --onlyvisible --name '^Confirmation$' 2>/dev/null | tail -1 || true)
    [ -n "$box" ] && break
    sleep 0.5
done
[ -n "$box" ] || fail "the end of the session asked nothing"
kept=$(kept_games)
[ -n "$kept" ] || fail "the unsaved game was not kept before the question"
say "end of session: asked, the game kept first ($(wc -c <"$kept") bytes)"
xdotool windowfocus --sync "$box" 2>/dev/null || xdotool windowfocus "$box"
sleep 0.5
xdotool key --clearmodifiers n
wait "$ender" || true
for _ in $(seq 40); do
    kill -0 "$windows_pid" 2>/dev/null || break
    sleep 0.5
done
! kill -0 "$windows_pid" 2>/dev/null || fail "the game outlived its session"
# The system ends a process once it has answered WM_ENDSESSION (Wine kills it).
{ wait "$windows_pid"; } 2>/dev/null || true
[ -z "$(kept_games)" ] || fail "the kept game stayed after the player's answer"
say "end of session: No ended the game, the kept file removed"
say "PASS"
