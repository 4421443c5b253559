// The page's own sentences: what only a browser has to say (its storage, its files, one
// playing tab, its hand-overs). The game's own texts come from the core; these are the
// page's, each written once here in English, marked for the translation catalogs and
// said in the game's language where they are shown. (The sentences shown when the
// page's code cannot load at all are CannotStart below: build.mjs puts them in
// index.html in each language, since then nothing else can run.)
import { Format, Tr, TrNoop } from "./language";
import type { StorageProblem } from "./storage";

// After the core's "Can not save file.": why.
const SaveProblemTexts: Record<StorageProblem, string> = {
  unavailable: TrNoop(
    "This browser keeps no saved games for this page (site data blocked, or a private window). Save the game to a file instead.",
  ),
  full: TrNoop("The browser's storage for this page is full. Free some space, or save the game to a file instead."),
  failed: TrNoop("The browser could not store the game. Save the game to a file instead."),
  changed: TrNoop(
    "Another tab of this browser saved to this slot since this page read it, so it was left as it is. Open the Save menu again to see the slot as it is now.",
  ),
  newer: TrNoop(
    "A newer version of Goalvanta took over the saved games in another tab. Reload this page to save to the slots again.",
  ),
  download: TrNoop(
    "This browser could only offer the game as a download, and it does not tell the page whether the download was kept: the game still counts as unsaved. Look for the file among your downloads.",
  ),
  denied: TrNoop("The browser did not allow the page to write to this file. Save the game with Save As… instead."),
  fileFailed: TrNoop("The browser could not write to this file. Save the game with Save As… instead."),
};
export const saveProblem = (problem: StorageProblem): string => Tr(SaveProblemTexts[problem]);

// The last item of the Load and Save menus where the slots cannot be used.
const SlotsUnavailableTexts: Partial<Record<StorageProblem, string>> = {
  // TRANSLATORS: the last, greyed item of the Load and Save menus.
  unavailable: TrNoop("No slots: this browser keeps no data for this page"),
  newer: TrNoop("No slots: a newer version of Goalvanta has them"),
};
export const slotsUnavailable = (problem: StorageProblem): string | null => {
  const text = SlotsUnavailableTexts[problem];
  return text ? Tr(text) : null;
};

// A second tab: the game's frame with what the player can do there.
export const secondTab = () => ({
  title: Tr("Goalvanta is open in another tab"),
  why: Tr("Only one tab of this browser plays at a time, so that two games never write over each other's saved games."),
  open: Tr("Open a saved game with Game > Open…, or drop its file on this page: the playing tab opens it."),
  close: Tr("Close the other tab, and this one takes the game over."),
  // TRANSLATORS: the button of a second tab that chooses a file for the playing tab.
  openButton: Tr("Open…"),
});

// A second tab's word on a file it passed to the playing tab; %s is the file's name.
const HandOverTexts = {
  sending: TrNoop("Passing “%s” to the playing tab…"),
  loaded: TrNoop("The playing tab opened “%s”."),
  refused: TrNoop("The playing tab could not open “%s”: it says why there."),
  full: TrNoop(
    "The playing tab has too many files waiting to be opened, so “%s” was not passed on. Try again once it has opened them.",
  ),
  waiting: TrNoop("The playing tab does not answer: “%s” opens here if this tab takes the game over."),
  mine: TrNoop("This tab plays now, and opens “%s”."),
};
export const handOverNews = (news: keyof typeof HandOverTexts, name: string): string =>
  Format(Tr(HandOverTexts[news]), name);

// The game could not start.
export const startFailed = () => Tr("The game could not start in this browser.");

// Where the page's code cannot load at all: index.html shows these, in English as
// written there; build.mjs adds them in each language of the catalogs. %1$s and %3$s
// are commands and %2$s an address, each shown as code.
export const CannotStart = {
  title: TrNoop("Goalvanta can not start here"),
  fromFile: TrNoop(
    "This page was opened from a file, and a browser does not let such a page load the game's code. Serve its folder with a web server and open the address it gives: in the game's source tree, %1$s serves it on %2$s; any static server will do, for example %3$s run in this folder.",
  ),
  notFromFile: TrNoop("The game's files could not be loaded. Check the connection, then reload the page."),
};
