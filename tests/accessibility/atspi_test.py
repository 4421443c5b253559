#!/usr/bin/python3
"""The game as a screen reader meets it, through AT-SPI: its tree of objects.

Starts the game (its path is the first argument) on the X display and
accessibility bus that with-screen-reader-bus.sh provides, and checks the names
and roles of every control a reader can reach, which a player hears only when
going there. What a reader says while the game is played is checked with Orca
itself (orca_desktop_test.py).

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


def wait_for(condition, seconds=15):
    """Lets events arrive until `condition()` holds, or `seconds` have passed; the
    machine may be busy, so nothing is judged by a fixed pause."""
    end = time.monotonic() + seconds
    while not condition() and time.monotonic() < end:
        pump(0.05)
    return condition()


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
        check([item.name for item in items] == [f"Slot {n}, <empty>" for n in range(10)],
              f"ten Load items named by their slots ({[item.name for item in items]})")
        check(all("\t" not in item.name for node, _ in walk(frame)
                  for item in [node] if node.getRoleName() == "menu item"),
              "no menu item's name holds a tab")
        check(find(frame, "status bar") is not None and
              find(find(frame, "status bar"), "label", "500 / 10,000") is not None,
              "the status bar's position reads 500 / 10,000")
        # What a command changed is spoken by a notification inside the status bar,
        # without pixels; the weight box reads its weight as its text.
        status = find(frame, "status bar")
        check(status is not None and find(status, "notification") is not None,
              "a notification in the status bar")
        weight = find(frame, "combo box")
        check(weight is not None and weight.queryText().getText(0, -1) == "None",
              "the weight box's text is its weight")

    finally:
        process.terminate()
        process.wait(10)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main(sys.argv[1])
    print(f"{len(failures)} failed")
    sys.exit(1 if failures else 0)
