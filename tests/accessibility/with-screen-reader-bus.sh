#!/usr/bin/env bash
# Runs a command as a screen reader's session would meet it: an X display of its
# own (Xvfb), a private D-Bus session with the accessibility bus of at-spi2-core,
# and the toolkit's bridge to it switched on. Everything it starts ends with it.
# With --window-manager, openbox manages the display: without one, a closed box
# leaves no window focused and a reader has nothing to say ("No focus").
#
#   with-screen-reader-bus.sh [--window-manager] COMMAND [ARG...]
set -euo pipefail
if [ -z "${GOALVANTA_INSIDE_SESSION:-}" ]; then
    export GOALVANTA_INSIDE_SESSION=1
    # A runtime folder of its own: the bus and the game's instance lock live there.
    runtime=$(mktemp -d)
    chmod 700 "$runtime"
    export XDG_RUNTIME_DIR=$runtime
    # The X server picks a free display itself and names it once it is ready, so
    # that tests starting displays side by side never take the same one.
    # -noreset: the server would otherwise reset whenever its last client leaves
    # (the accessibility bus's launcher looks in once at start), and a program
    # connecting in that moment is refused.
    Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1600x1200x24 3>"$runtime/display" 2>/dev/null &
    xserver=$!
    trap 'kill $xserver 2>/dev/null; wait $xserver 2>/dev/null; rm -rf "$runtime"' EXIT
    for _ in $(seq 100); do
        [ -s "$runtime/display" ] && break
        sleep 0.1
    done
    [ -s "$runtime/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
    export DISPLAY=:$(cat "$runtime/display")
    dbus-run-session -- "$0" "$@"
    exit $?
fi
# The session bus starts the accessibility bus when first asked for its address,
# and ends it with the session.
for _ in $(seq 50); do
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
        >/dev/null 2>&1 && break
    sleep 0.1
done
if [ "${1:-}" = --window-manager ]; then
    shift
    openbox --sm-disable >/dev/null 2>&1 &
    for _ in $(seq 50); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break
        sleep 0.1
    done
fi
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
# Under the sanitizers: their strict strndup check trips inside the X keyboard
# library while the toolkit connects to the display, before any code of the game.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}intercept_strndup=0
"$@"
