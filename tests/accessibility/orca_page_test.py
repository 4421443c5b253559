#!/usr/bin/python3
"""The browser edition played by ear: what Orca says in Chromium for each thing a
player does.

Serves the built page (its folder is the first argument) on 127.0.0.1, starts
Orca, then Debian's Chromium on the page, in the session that
with-screen-reader-bus.sh --window-manager provides; presses keys as a player
does and checks the words Orca speaks after each, as its debug output records
them. Prints the whole transcript.

    with-screen-reader-bus.sh --window-manager orca_page_test.py build/web
"""
import functools
import http.server
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading

from orca_speech import Orca

failures = []
transcript = []


def step(orca, what, keys, heard, absent=()):
    """Presses `keys` (xdotool key names) and checks that every text of `heard` was
    among what Orca said, and none of `absent`."""
    said = orca.press(*keys, expect=heard, seconds=15)
    transcript.append((what, " ".join(keys), said))
    missing = [text for text in heard if not any(text in s for s in said)]
    extra = [text for text in absent if any(text in s for s in said)]
    print(("ok    " if not missing and not extra else "FAIL  ") + f"{what}: {' '.join(keys)} -> {said}")
    if missing:
        print(f"      not heard: {missing}")
    if extra:
        print(f"      heard, but should not be: {extra}")
    if missing or extra:
        failures.append(what)


class Site(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".js": "text/javascript", ".wasm": "application/wasm",
                      ".webmanifest": "application/manifest+json"}

    def log_message(self, *args):
        pass


def serve(folder):
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(Site, directory=folder))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def chromium(work, url):
    """Debian's Chromium on the session's display, as a player starts it: a window
    of its own with the page, its accessibility on for the reader."""
    profile = os.path.join(work, "profile")
    flags = ["--force-renderer-accessibility", "--disable-gpu", "--no-first-run",
             "--no-default-browser-check", "--disable-background-networking",
             "--disable-component-update", "--disable-sync", "--password-store=basic",
             "--disable-features=Translate,MediaRouter", f"--user-data-dir={profile}",
             "--window-position=0,0", "--window-size=1280,900"]
    if os.geteuid() == 0:
        flags.append("--no-sandbox")
    log = open(os.path.join(work, "chromium.log"), "w")
    return subprocess.Popen(["chromium", *flags, url], env=dict(os.environ, HOME=work),
                            stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                            start_new_session=True)


def play(orca):
    # The page starts with the keyboard in the roster, on the opponent with 1 point,
    # in the mode where the arrows move in the roster (not the one that reads the page).
    step(orca, "Down: the next row", ["Down"],
         ["vs Result None, Soccer Point unknown, row 501 of 10,000"])
    step(orca, "Up to the opponent with 1 point", ["Up"],
         ["vs Result None, Soccer Point 1, row 500 of 10,000"])

    # Matches: a win, the rows on either side, a loss that ends the run.
    step(orca, "a win", ["Return"], ["Won 1. Soccer Point 99,999 / 100,001, Money 0 $."])
    step(orca, "Down in the roster", ["Down"],
         ["vs Result None, Soccer Point unknown, row 501 of 10,000"])
    step(orca, "Up to the opponent beaten", ["Up"],
         ["vs Result Won, Soccer Point 1, row 500 of 10,000"])
    step(orca, "Home: the strongest known opponent", ["Home"],
         ["Soccer Point 998,001, row 1 of 10,000"])
    # The outcome, not the status bar's counts.
    step(orca, "a loss", ["Return"], ["Lost 1. The run is over, maximum cut to 75,000."],
         absent=["Players  ("])
    step(orca, "a rest without money", ["space"], ["Not enough money to rest. Money 0 $."])

    # The menus by F10 and the arrows; the slots by number.
    step(orca, "F10", ["F10"], ["Game"])
    step(orca, "Right to the next menu", ["Right"], ["Load"])
    step(orca, "Right again", ["Right"], ["Save"])
    step(orca, "Down opens Save", ["Down"], ["Slot 0, <empty>"])
    step(orca, "Down in Save", ["Down"], ["Slot 1, <empty>"])
    step(orca, "a slot saved", ["3"], ["Saved to slot 3."])
    # A message box is read as it opens: its caption and text, then its button.
    step(orca, "saved again: the question", ["F10", "Right", "Right", "Down", "3"],
         ["Confirmation", "Rewrite save file?", "Cancel push button"])
    step(orca, "the question cancelled", ["Escape"], ["row 1 of 10,000"])
    step(orca, "Load opened from the menu bar: the saved slot", ["F10", "Right", "Down"],
         ["Slot 3, 03savedata.sav"])
    step(orca, "Up in Load: an empty slot, greyed", ["Up"], ["Slot 2, <empty>", "grayed"])
    step(orca, "Down in Load", ["Down"], ["Slot 3, 03savedata.sav"])
    step(orca, "a slot loaded", ["Return"],
         ["Loaded slot 3. Soccer Point 75,000 / 75,000, Money 0 $."])

    # Money: eleven wins for a sponsor, then six paid ones; a rest.
    step(orca, "F10 across to the Players menu", ["F10", "Left", "Left"], ["Players"])
    step(orca, "the Players menu", ["Down"], ["Game"])
    step(orca, "Down to Select the poorest", ["Down", "Down"], ["Select the poorest"])
    step(orca, "the poorest selected", ["Return"],
         ["vs Result None, Soccer Point 1, row 500 of 10,000"])
    step(orca, "ten more selected", ["shift+Up"] * 10, ["Soccer Point 441, row 490 of 10,000"])
    step(orca, "eleven wins and a sponsor", ["Return"],
         ["Won 11. Soccer Point 73,229 / 75,011, Money 0 $. "
          "New sponsor: 5th-rate Corp.(10 $ Per Win)."])
    step(orca, "ten more selected", ["Up"] + ["shift+Up"] * 9,
         ["Soccer Point 1,681, row 480 of 10,000"])
    step(orca, "ten paid wins", ["Return"], ["Won 10. Soccer Point 62,659 / 75,021, Money 100 $."])
    step(orca, "a rest", ["space"], ["Rested. Soccer Point 75,021 / 75,021, Money 50 $."])
    step(orca, "a rest at full points", ["BackSpace"], ["Soccer Point already full."])
    step(orca, "again: the same words are heard again", ["BackSpace"],
         ["Soccer Point already full."])

    # The shop: the keyboard arrives on an offer; a purchase keeps it on its row; a
    # refusal.
    step(orca, "the page tabs", ["shift+Tab"], ["Players", "tab"])
    step(orca, "the Shop page", ["Right"], ["Shop"])
    step(orca, "into the shop", ["Tab"], ["AutoRest", "30,000 $"])
    step(orca, "Down to the x2 weight", ["Down", "Down", "Down"], ["x2 weight"])
    step(orca, "a purchase", ["Return"], ["Bought x2 weight. Money 45 $."])
    step(orca, "the keyboard stays on the offer's row", ["Down"], ["Investigate Players"])
    step(orca, "Home in the shop", ["Home"], ["AutoRest"])
    step(orca, "a refused purchase", ["Return"],
         ["Not enough money for AutoRest: 30,000 $ needed. Money 45 $."])
    # Two commands at once: Orca drops what it has not yet said at the next key, so
    # the last is heard (the same words as the one before it).
    step(orca, "two refusals, quickly", ["Return", "Return"],
         ["Not enough money for AutoRest: 30,000 $ needed. Money 45 $."])

    # The weight and the main player's panel, by Shift+Tab.
    step(orca, "the weight", ["shift+Tab", "shift+Tab"], ["Weight", "combo box", "None"])
    step(orca, "a weight worn", ["Down"], ["Weight x2 weight. Soccer Point 37,510 / 37,510."])
    step(orca, "the main player", ["shift+Tab"], ["Main player", "Soccer Point 37,510 / 37,510"])
    step(orca, "Down in the main player", ["Down"], ["Wins 21"])

    # The headers: the arrows move between them, Space sorts, Up leaves.
    step(orca, "back to the Players page", ["Tab", "Tab", "Left"], ["Players"])
    step(orca, "into the roster", ["Tab"], ["row 480 of 10,000"])
    step(orca, "Tab to the column headers", ["Tab"], ["vs Result", "column header"])
    step(orca, "Right in the headers", ["Right"], ["Soccer Point", "sorted descending"])
    step(orca, "Left in the headers", ["Left"], ["vs Result"])
    step(orca, "a sort", ["space"], ["Sorted by vs Result, ascending."])
    step(orca, "Up leaves the headers for the rows", ["Up"], ["vs Result", ", row "])

    # The Info page, line by line.
    step(orca, "the Info page", ["shift+Tab", "End"], ["Info"])
    step(orca, "into the sponsor list", ["Tab"], ["Sponsor"])
    step(orca, "Down in the sponsor list", ["Down", "Down"], ["1st-rate Corp."])
    step(orca, "Down again", ["Down"], ["5000 Wins"])

    # Help > About, and back to the line where the reading was. One key a step while
    # Orca reads the page (it would take the arrows for itself until the menu bar has
    # the keyboard).
    step(orca, "F10 from the sponsor list", ["F10"], ["Game"])
    step(orca, "Left to the Help menu", ["Left"], ["Help"])
    step(orca, "the Help menu", ["Down"], ["Help."])
    step(orca, "the About box", ["Down", "Return"],
         ["OK push button", "Goalvanta About", "Version 1.00"])
    orca.press("Escape", quiet=1.5)
    step(orca, "the About box closed: the sponsor list goes on", ["Down", "Down"],
         ["2nd-rate Corp."])


def main(folder):
    work = tempfile.mkdtemp()
    server = serve(os.path.abspath(folder))
    orca = Orca(work)
    browser = chromium(work, f"http://127.0.0.1:{server.server_address[1]}/")
    try:
        # The roster's focused row, once the page has loaded; whatever else Orca
        # says on arrival is let finish.
        started = orca.wait_for(0, "vs Result None, Soccer Point 1, row 500 of 10,000", 90)
        orca.listen(0, seconds=10, quiet=2)
        transcript.append(("the page starts", "", orca.spoken()))
        print(("ok    " if started else "FAIL  ") + f"start: {orca.spoken()}")
        if not started:
            failures.append("start")
            return
        play(orca)
    finally:
        try:
            os.killpg(browser.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        browser.wait(10)
        orca.stop()
        server.shutdown()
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
