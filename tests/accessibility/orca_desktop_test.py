#!/usr/bin/python3
"""The game played by ear: what Orca says for each thing a player does.

Starts Orca, then the game (its path is the first argument), in the session that
with-screen-reader-bus.sh --window-manager provides, presses keys as a player
does and checks the words Orca speaks after each, as its debug output records
them. Prints the whole transcript.

    with-screen-reader-bus.sh --window-manager orca_desktop_test.py path/to/goalvanta
"""
import os
import shutil
import subprocess
import sys
import tempfile

from orca_speech import Orca

failures = []
transcript = []


def step(orca, what, keys, heard):
    """Presses `keys` (a list of xdotool key names) and checks that every text of
    `heard` was among what Orca said."""
    said = orca.press(*keys, expect=heard)
    transcript.append((what, " ".join(keys), said))
    missing = [text for text in heard if not any(text in s for s in said)]
    print(("ok    " if not missing else "FAIL  ") + f"{what}: {' '.join(keys)} -> {said}")
    if missing:
        print(f"      not heard: {missing}")
        failures.append(what)


def set_money(slot, dollars):
    """The money of a saved game: the main player's third number, after the
    126-byte header."""
    with open(slot, "r+b") as saved:
        saved.seek(126 + 8)
        saved.write(dollars.to_bytes(4, "little"))


def main(game):
    # A copy of the program in a folder of its own, which keeps its slots beside
    # it, and a home of its own: nothing of the test stays behind.
    work = tempfile.mkdtemp()
    program = os.path.join(work, "goalvanta")
    shutil.copy(game, program)
    orca = Orca(work)
    process = subprocess.Popen([program], env=dict(os.environ, HOME=work))
    try:
        # Where the keyboard is when the game starts: the opponent with 1 point.
        started = orca.wait_for(0, ["Opponents", "row 500 of 10,000"], 60)
        transcript.append(("the game starts", "", orca.spoken()))
        print(("ok    " if started else "FAIL  ") + f"start: {orca.spoken()}")
        if not started:
            failures.append("start")
            return

        # Matches: a win, the next rows, a loss that ends the run.
        step(orca, "a win", ["Return"], ["Won 1. Soccer Point 99,999 / 100,001, Money 0 $."])
        step(orca, "Down in the roster", ["Down"],
             ["vs Result None", "Soccer Point unknown, row 501 of 10,000"])
        step(orca, "Up to the opponent beaten", ["Up"],
             ["vs Result Won", "Soccer Point 1, row 500 of 10,000"])
        step(orca, "Home: the strongest known opponent", ["Home"],
             ["Soccer Point 998,001, row 1 of 10,000"])
        step(orca, "a loss", ["Return"], ["Lost 1. The run is over, maximum cut to 75,000."])
        step(orca, "a rest without money", ["space"], ["Not enough money to rest. Money 0 $."])

        # The menus by F10 and the arrows, as by Alt; the slots by number.
        step(orca, "F10", ["F10"], ["Game"])
        step(orca, "Right to the next menu", ["Right"], ["Load"])
        step(orca, "Right again", ["Right"], ["Save"])
        step(orca, "Down opens Save", ["Down"], ["Slot 0, <empty>"])
        step(orca, "Down in Save", ["Down"], ["Slot 1, <empty>"])
        step(orca, "a slot saved", ["3"], ["Saved to slot 3."])
        set_money(os.path.join(work, "savedata", "03savedata.sav"), 1000)
        step(orca, "Alt+L opens Load: the empty slots greyed", ["alt+l"],
             ["Slot 0, <empty>", "grayed"])
        step(orca, "Down in Load", ["Down", "Down", "Down"], ["Slot 3, 03savedata.sav"])
        step(orca, "a slot loaded", ["Return"],
             ["Loaded slot 3. Soccer Point 75,000 / 75,000, Money 1,000 $."])
        step(orca, "a rest at full points", ["space"], ["Soccer Point already full."])

        # The shop: a purchase, the keyboard left on its row, a refusal.
        step(orca, "the Shop page", ["ctrl+Tab"], ["Shop", "AutoRest"])
        step(orca, "Down to the x2 weight", ["Down", "Down", "Down"], ["x2 weight"])
        step(orca, "a purchase", ["Return"], ["Bought x2 weight. Money 995 $."])
        step(orca, "the keyboard stays on the offer's row", ["Down"], ["Investigate Players"])
        step(orca, "Home in the shop", ["Home"], ["AutoRest"])
        step(orca, "a refused purchase", ["Return"],
             ["Not enough money for AutoRest: 30,000 $ needed. Money 995 $."])

        # Back to the opponents; the panel and the weight by Tab.
        step(orca, "the Players page", ["ctrl+shift+Tab"], ["Opponents", "vs Result None"])
        step(orca, "Tab to the column headers", ["Tab"], ["vs Result", "column header"])
        step(orca, "Tab to the main player", ["Tab"],
             ["Main player", "Soccer Point", "75,000 / 75,000"])
        step(orca, "Tab to the weight", ["Tab"], ["Weight", "combo box", "None"])
        step(orca, "a weight worn", ["Down"], ["Weight x2 weight. Soccer Point 37,500 / 37,500."])

        # The headers: the arrows move between them, Space sorts, Up leaves.
        step(orca, "back to the headers", ["shift+Tab", "shift+Tab"], ["vs Result", "column header"])
        step(orca, "Right in the headers", ["Right"], ["Soccer Point, sorted descending"])
        step(orca, "Left in the headers", ["Left"], ["vs Result"])
        step(orca, "a sort", ["space"], ["Sorted by vs Result, ascending."])
        step(orca, "Up leaves the headers for the rows", ["Up"], ["vs Result", ", row "])

        # The Info page, line by line.
        step(orca, "the Info page", ["ctrl+Tab", "ctrl+Tab"], ["Sponsor"])
        step(orca, "Down in the sponsor list", ["Down", "Down"], ["1st-rate Corp."])
        step(orca, "Down again", ["Down"], ["5000 Wins"])

        # Help > About.
        step(orca, "the About box", ["alt+h", "a"],
             ["Goalvanta About", "Goalvanta  Version 1.00"])
        step(orca, "the About box closed", ["Escape"], ["Sponsor"])
    finally:
        process.terminate()
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
        orca.stop()
        keep = os.environ.get("GOALVANTA_ORCA_LOG")
        if keep:
            shutil.copy(orca.log, keep)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main(sys.argv[1])
    print("\nTranscript (what Orca said after each step):")
    for what, keys, said in transcript:
        print(f"  {what} [{keys}]: {' | '.join(said)}")
    print(f"{len(failures)} failed")
    sys.exit(1 if failures else 0)
