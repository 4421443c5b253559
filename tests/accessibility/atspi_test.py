#!/usr/bin/python3
"""The game as a screen reader meets it, through AT-SPI.

Starts the game (its path is the first argument) on the X display and
accessibility bus that with-screen-reader-bus.sh provides, reads its tree of
accessible objects and checks the names a reader speaks, then plays it from the
keyboard and checks that every command raises the events a reader announces:
new names of the cells, panel values and status texts that changed, and the
column header the keyboard is on.

    with-screen-reader-bus.sh atspi_test.py path/to/goalvanta
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

failures = []


def check(condition, what):
    print(("ok    " if condition else "FAIL  ") + what)
    if not condition:
        failures.append(what)


def pump(seconds):
    """Lets the events of the last `seconds` arrive."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.02)


def find_app(name, seconds=30):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == name:
                return app
        time.sleep(0.2)
    return None


def walk(node, depth=0):
    yield node, depth
    if node.childCount > 200:  # the roster's 20002 cells: the reader asks as it needs
        return
    for child in node:
        if child is not None:
            yield from walk(child, depth + 1)


def find(root, role=None, name=None):
    for node, _ in walk(root):
        if (role is None or node.getRoleName() == role) and (name is None or node.name == name):
            return node
    return None


def action(node, wanted):
    actions = node.queryAction()
    for i in range(actions.nActions):
        if actions.getName(i) == wanted:
            actions.doAction(i)
            return True
    return False


heard = []


def on_event(event):
    try:
        name = event.source.name
        role = event.source.getRoleName()
    except Exception:  # an object gone before it was asked
        return
    heard.append((event.type, role, name))


def key(*keys):
    subprocess.run(["xdotool", "key", "--delay", "60", *keys], check=True)


def heard_names(kind="object:property-change:accessible-name"):
    return [name for (type_, _, name) in heard if type_.startswith(kind)]


def wait_for(condition, seconds=15):
    """Lets events arrive until `condition()` holds, or `seconds` have passed; the
    machine may be busy, so nothing is judged by a fixed pause."""
    end = time.monotonic() + seconds
    while not condition() and time.monotonic() < end:
        pump(0.05)
    return condition()


def expect_heard(command, names, kind="object:property-change:accessible-name"):
    wait_for(lambda: all(name in heard_names(kind) for name in names))
    got = heard_names(kind)
    for name in names:
        check(name in got, f"{command}: a reader hears \"{name}\" (heard {got})")
    heard.clear()


def main(game):
    # A copy of the program in a folder of its own, which keeps its slots beside
    # it, and a home of its own: nothing of the test stays behind.
    work = tempfile.mkdtemp()
    program = os.path.join(work, "goalvanta")
    shutil.copy(game, program)
    env = dict(os.environ, HOME=work)
    process = subprocess.Popen([program], env=env)
    try:
        app = find_app("Goalvanta")
        check(app is not None, "the game is on the accessibility bus")
        if app is None:
            return
        frame = app[0]
        check(frame.getRoleName() == "frame" and frame.name == "Goalvanta", "its window: Goalvanta")
        # The new game is in place once the status bar shows the focused row.
        wait_for(lambda: find(frame, "label", "500 / 10,000") is not None)
        roster = find(frame, "tree", "Opponents")

        def roster_focused():
            return roster.getState().contains(pyatspi.STATE_FOCUSED)

        # The names a reader reads.
        for role, name in [("tree", "Opponents"), ("tree", "Main player"),
                           ("combo box", None), ("check box", "AutoRest"),
                           ("check box", "SelfJudging"), ("page tab", "Players"),
                           ("page tab", "Shop"), ("page tab", "Info"),
                           ("menu item", "Game"), ("menu item", "Load"),
                           ("menu item", "Save"), ("menu item", "Help"),
                           ("split pane", "Main player and pages")]:
            check(find(frame, role, name) is not None, f"a {role} named {name!r}")
        labels = [node for node, _ in walk(frame) if node.getRoleName() == "label"]
        check(all(label.name for label in labels),
              f"no empty label ({[label.name for label in labels]})")
        load = find(frame, "menu item", "Load")
        items = [item for item in load[0] if item.getRoleName() == "menu item"]
        check([item.name for item in items] == ["<empty>"] * 10,
              f"ten Load items named <empty> ({[item.name for item in items]})")
        check(all("\t" not in item.name for node, _ in walk(frame)
                  for item in [node] if node.getRoleName() == "menu item"),
              "no menu item's name holds a tab")
        check(find(frame, "status bar") is not None and
              find(find(frame, "status bar"), "label", "500 / 10,000") is not None,
              "the status bar's position reads 500 / 10,000")

        pyatspi.Registry.registerEventListener(
            on_event, "object:property-change:accessible-name", "focus:",
            "object:state-changed:focused")
        # The keyboard's input goes to the game's window (there is no window
        # manager to give it the focus).
        subprocess.run(["xdotool", "search", "--sync", "--name", "^Goalvanta$",
                        "windowfocus", "--sync"], check=True)
        check(wait_for(roster_focused), "the opponents have the keyboard")

        # A match: Enter on the focused opponent, the 1-point one.
        heard.clear()
        key("Return")
        expect_heard("a match", ["Won", "99,999 / 100,001", "1"])

        # A load: the game saved in slot 0, given 1,000 $ there (money is the main
        # player's third number, after the 126-byte header), and loaded again.
        save = find(frame, "menu item", "Save")
        action(save[0][0], "Press")
        slot = os.path.join(work, "savedata", "00savedata.sav")
        wait_for(lambda: os.path.exists(slot) and os.path.getsize(slot) == 60153)
        check(os.path.exists(slot) and os.path.getsize(slot) == 60153, "slot 0 saved")
        with open(slot, "r+b") as saved:
            saved.seek(126 + 8)
            saved.write((1000).to_bytes(4, "little"))
        heard.clear()
        action(load[0][0], "Press")
        expect_heard("a load", ["1,000 $"])

        # A rest: the points back to the maximum for 50 $.
        key("space")
        expect_heard("a rest", ["100,001 / 100,001", "950 $"])

        # Sorting from the keyboard: Tab to the column headers, Right, Space.
        def focused():
            return [name for (type_, _, name) in heard if type_.startswith("focus")
                    or type_.startswith("object:state-changed:focused")]
        key("Tab")
        wait_for(lambda: "vs Result" in focused())
        check("vs Result" in focused(),
              f"Tab from the opponents reaches \"vs Result\" ({focused()})")
        heard.clear()
        key("Right")
        expect_heard("Right in the headers", ["Soccer Point, sorted descending"])
        key("space")
        expect_heard("Space on a header", ["Soccer Point, sorted ascending"])
        key("Down")
        check(wait_for(roster_focused), "Down goes back to the opponents")

        # A purchase: the Shop page, the x2 weight (5 $) bought with Enter.
        action(find(frame, "page tab", "Shop"), "Press")
        wait_for(lambda: find(frame, "tree", "Shop") is not None)
        shop = find(frame, "tree", "Shop")
        check(shop is not None, "the Shop page's list is named Shop")
        heard.clear()
        if shop is not None:
            shop.queryComponent().grabFocus()
            wait_for(lambda: shop.getState().contains(pyatspi.STATE_FOCUSED))
            key("Home", "Down", "Down", "Down", "Return")
            expect_heard("a purchase", ["945 $", "x4 weight", "50 $"])
    finally:
        process.terminate()
        process.wait(10)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main(sys.argv[1])
    print(f"{len(failures)} failed")
    sys.exit(1 if failures else 0)
