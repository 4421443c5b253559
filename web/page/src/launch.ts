// The platform in one call: storage, files, the one-tab lock and the service worker,
// wired so that every file from outside reaches the playing tab's core.
//
//   const platform = await startPlatform();          // start it beside the core's download
//   if (!platform.lock.player) showElsewhere();      // "the game is open elsewhere"
//   platform.onHandOverNews((text) => …);            // a second tab: what became of its files
//   platform.lock.whenPlayer.then(async () => { await platform.storage.refresh(); … start });
//   const screen = { …, openFileName: platform.openFileName, saveFileName: platform.saveFileName };
//   const core = await loadCore(screen, platform.storage);
//   platform.connect((path) => core.openPath(path));  // files that arrived wait until here
//   platform.guardUnload(() => core.modified());
//   platform.storageMessage();                       // why the last save failed, in a sentence
//   void registerServiceWorker();                    // once the first rows are painted
//
// A file chosen, dropped or launched in the playing tab goes to connect()'s door as a
// path; in a second tab its bytes go to the player, which loads it and asks for
// attention. A second tab loads nothing itself while another tab plays; what it passed
// on that no player kept, it opens once it plays.
import type { OpenResult } from "./core";
import { chooseFileToOpen, chooseFileToSave, installDropTarget, installLaunchQueue } from "./files";
import { claimPlay, openHandOver, guardUnload, askForAttention, type HandOverNews, type PlayLock } from "./single";
import { BrowserStorage, createStorage, openStorage } from "./storage";
import { handOverNews, saveProblem, slotsUnavailable } from "./texts";

// Far more than any saved game (10000 opponents take about 60 KB): what a second tab
// passes on of a file. The core reads no further than a saved game's length, so what
// lies beyond this never mattered to the load.
const MaxHandOverBytes = 1 << 20;

export interface Platform {
  storage: BrowserStorage;
  lock: PlayLock;
  // The Screen's two file dialogs.
  openFileName(fileName: string): Promise<string | null>;
  saveFileName(fileName: string): Promise<string | null>;
  // The playing tab's door for files from outside (the core's openPath); what arrived
  // before it is handed over in arrival order.
  connect(openPath: (path: string) => Promise<OpenResult> | unknown): void;
  // From a second tab: passes the file at `path` on to the player; null when there is
  // no file there to pass on.
  handOver(path: string): Promise<OpenResult | null>;
  // A second tab's sentences on the files it passed on, as they go.
  onHandOverNews(listener: (text: string) => void): void;
  guardUnload(modified: () => boolean): () => void;
  // A sentence for the page to show beside the core's "Can not save file.", or null.
  storageMessage(): string | null;
  // Where the slots cannot be used now, a short sentence saying so; else null.
  slotsMessage(): string | null;
}

export interface PlatformOptions {
  // Where a file may be dropped: the whole page unless told otherwise.
  dropTarget?: HTMLElement | Window;
  // Resolve as soon as this tab knows whether it plays, without waiting for the slots:
  // the page then starts the game meanwhile and waits for `storage.ready` before it
  // shows the Load and Save menus or runs a command.
  early?: boolean;
}

export async function startPlatform(options: PlatformOptions = {}): Promise<Platform> {
  const [storage, lock] = await Promise.all([options.early ? createStorage() : openStorage(), claimPlay()]);
  let door: ((path: string) => Promise<OpenResult> | unknown) | null = null;
  const waiting: { path: string; settle: (result: OpenResult) => void }[] = [];
  const listeners: ((text: string) => void)[] = [];

  // A file from outside, in the playing tab: opened through the door once there is one.
  const deliver = (path: string): Promise<OpenResult> => {
    if (!door) return new Promise((settle) => waiting.push({ path, settle }));
    return Promise.resolve(door(path)).then((result) =>
      result === "refused" || result === "full" ? result : "loaded",
    );
  };
  const handOver = openHandOver(lock, (name, bytes) => {
    const opened = deliver(storage.registerBytes(name, bytes));
    askForAttention();
    return opened;
  });
  const tell = (name: string) => (news: HandOverNews) => {
    const text = handOverNews(news, name);
    for (const listener of listeners) listener(text);
  };
  const passOn = async (path: string): Promise<OpenResult | null> => {
    // A folder, or anything that is no file, has nothing to pass on: as a second start
    // of the desktop game with a folder, it changes nothing.
    if (!storage.isFile(path)) return null;
    const bytes = await storage.read(path, MaxHandOverBytes);
    if (!bytes) return null;
    const name = BrowserStorage.fileName(path);
    return handOver.send(name, bytes, tell(name));
  };
  // A file from outside, in either kind of tab.
  const arrived = (path: string) => void (lock.player ? deliver(path) : passOn(path));

  installDropTarget(options.dropTarget ?? window, storage, arrived);
  installLaunchQueue(storage, arrived);

  return {
    storage,
    lock,
    openFileName: () => chooseFileToOpen(storage),
    saveFileName: (fileName) => chooseFileToSave(storage, fileName),
    connect(openPath) {
      door = openPath;
      for (const { path, settle } of waiting.splice(0)) void deliver(path).then(settle);
    },
    handOver: passOn,
    onHandOverNews(listener) {
      listeners.push(listener);
    },
    guardUnload,
    storageMessage() {
      const problem = storage.problem();
      return problem ? saveProblem(problem) : null;
    },
    slotsMessage() {
      const problem = storage.slotsProblem();
      return problem ? slotsUnavailable(problem) : null;
    },
  };
}

// Registers the service worker (only where the browser allows one: https or localhost).
// Call it after the first rows are painted, so that caching the app never competes with
// starting it.
//
// The worker is registered at an address that names the version the server has now
// (the hash of sw.js as fetched past every cache), so that any other version than the
// installed one is installed: a newer one, and an older one put back, which a server
// would answer "not modified" for when asked by the browser's own check (the older file
// carries the earlier date).
export async function registerServiceWorker(url = "sw.js"): Promise<void> {
  if (!("serviceWorker" in navigator) || !window.isSecureContext) return;
  try {
    const response = await fetch(url, { cache: "no-store" });
    if (!response.ok) return;
    const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", await response.arrayBuffer()));
    const version = Array.from(digest.subarray(0, 8), (b) => b.toString(16).padStart(2, "0")).join("");
    await navigator.serviceWorker.register(`${url}?v=${version}`, { scope: "./" });
  } catch {
    // Offline, or refused (site data blocked): the version installed, if any, goes on.
  }
}
