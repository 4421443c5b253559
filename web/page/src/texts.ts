// The page's own sentences: what only a browser has to say (its storage, its files, one
// playing tab, its hand-overs). The game's own texts come from the core; these are the
// page's, each written once here for the translation catalogs. (The one sentence shown
// when the page's code cannot load at all stands in index.html: nothing else can run.)
import type { StorageProblem } from "./storage";

// After the core's "Can not save file.": why.
export const SaveProblems: Record<StorageProblem, string> = {
  unavailable:
    "This browser keeps no saved games for this page (site data blocked, or a private window). Save the game to a file instead.",
  full: "The browser's storage for this page is full. Free some space, or save the game to a file instead.",
  failed: "The browser could not store the game. Save the game to a file instead.",
  changed:
    "Another tab of this browser saved to this slot since this page read it, so it was left as it is. Open the Save menu again to see the slot as it is now.",
  newer:
    "A newer version of Goalvanta took over the saved games in another tab. Reload this page to save to the slots again.",
  download:
    "This browser could only offer the game as a download, and it does not tell the page whether the download was kept: the game still counts as unsaved. Look for the file among your downloads.",
  denied: "The browser did not allow the page to write to this file. Save the game with Save As… instead.",
  fileFailed: "The browser could not write to this file. Save the game with Save As… instead.",
};

// The last item of the Load and Save menus where the slots cannot be used.
export const SlotsUnavailable: Partial<Record<StorageProblem, string>> = {
  unavailable: "No slots: this browser keeps no data for this page",
  newer: "No slots: a newer version of Goalvanta has them",
};

// A second tab: the game's frame with what the player can do there.
export const SecondTab = {
  title: "Goalvanta is open in another tab",
  why: "Only one tab of this browser plays at a time, so that two games never write over each other's saved games.",
  open: "Open a saved game with Game > Open…, or drop its file on this page: the playing tab opens it.",
  close: "Close the other tab, and this one takes the game over.",
  openButton: "Open…",
};

// A second tab's word on a file it passed to the playing tab.
export const HandOverNews = {
  sending: (name: string) => `Passing “${name}” to the playing tab…`,
  loaded: (name: string) => `The playing tab opened “${name}”.`,
  refused: (name: string) => `The playing tab could not open “${name}”: it says why there.`,
  full: (name: string) =>
    `The playing tab has too many files waiting to be opened, so “${name}” was not passed on. Try again once it has opened them.`,
  waiting: (name: string) => `The playing tab does not answer: “${name}” opens here if this tab takes the game over.`,
  mine: (name: string) => `This tab plays now, and opens “${name}”.`,
};

// The game could not start.
export const StartFailed = "The game could not start in this browser.";
