// The platform in one call: storage, files, the one-tab lock and the service worker,
// wired so that every file from outside reaches the playing tab's core.
//
//   const platform = await startPlatform();          // start it beside the core's download
//   if (!platform.lock.player) showElsewhere();      // "the game is open elsewhere"
//   platform.lock.whenPlayer.then(async () => { await platform.storage.refresh(); … start });
//   const screen = { …, openFileName: platform.openFileName, saveFileName: platform.saveFileName };
//   const core = await loadCore(screen, platform.storage);
//   platform.connect((path) => core.openPath(path));  // files that arrived wait until here
//   platform.guardUnload(() => core.modified());
//   registerServiceWorker();                         // once the first rows are painted
//
// A file chosen, dropped or launched in the playing tab goes to connect()'s door as a
// path; in a second tab its bytes go to the player, which loads it and asks for
// attention. A second tab never loads anything itself.
import { chooseFileToOpen, chooseFileToSave, installDropTarget, installLaunchQueue } from "./files";
import { claimPlay, openHandOver, guardUnload, askForAttention, type PlayLock } from "./single";
import { BrowserStorage, createStorage, openStorage, type StorageProblem } from "./storage";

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
  connect(openPath: (path: string) => unknown): void;
  // From a second tab: passes the file at `path` on to the player. True when it took it.
  handOver(path: string): Promise<boolean>;
  guardUnload(modified: () => boolean): () => void;
  // A sentence for the page to show beside the core's "Can not save file." after a slot
  // save failed, or null.
  storageMessage(): string | null;
}

export const StorageMessages: Record<StorageProblem, string> = {
  unavailable:
    "This browser keeps no saved games for this page (a private window, or storage turned off). Save the game to a file instead.",
  full: "The browser's storage for this page is full. Free some space, or save the game to a file instead.",
  failed: "The browser could not store the game. Save the game to a file instead.",
};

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
  let door: ((path: string) => unknown) | null = null;
  const waiting: string[] = [];

  const deliver = (path: string) => {
    if (door) door(path);
    else waiting.push(path);
  };
  const handOver = openHandOver(lock, (name, bytes) => {
    deliver(storage.registerBytes(name, bytes));
    askForAttention();
  });
  const passOn = async (path: string) => {
    const bytes = await storage.read(path, MaxHandOverBytes);
    return !!bytes && handOver.send(BrowserStorage.fileName(path), bytes);
  };
  // A file from outside, in either kind of tab.
  const arrived = async (path: string) => {
    if (lock.player) {
      deliver(path);
      return;
    }
    // A folder, or anything that is no file, has nothing to pass on: as a second start
    // of the desktop game with a folder, it changes nothing.
    if (!storage.isFile(path)) return;
    const bytes = await storage.read(path, MaxHandOverBytes);
    if (!bytes) return;
    if (await handOver.send(BrowserStorage.fileName(path), bytes)) return;
    // No player answered (its tab is closing): this tab plays next and opens it then.
    deliver(path);
  };

  installDropTarget(options.dropTarget ?? window, storage, (path) => void arrived(path));
  installLaunchQueue(storage, (path) => void arrived(path));

  return {
    storage,
    lock,
    openFileName: () => chooseFileToOpen(storage),
    saveFileName: (fileName) => chooseFileToSave(storage, fileName),
    connect(openPath) {
      door = openPath;
      for (const path of waiting.splice(0)) door(path);
    },
    handOver: passOn,
    guardUnload,
    storageMessage() {
      const problem = storage.problem();
      return problem ? StorageMessages[problem] : null;
    },
  };
}

// Registers the service worker (only where the browser allows one: https or localhost).
// Call it after the first rows are painted, so that caching the app never competes with
// starting it.
export function registerServiceWorker(url = "sw.js"): void {
  if (!("serviceWorker" in navigator) || !window.isSecureContext) return;
  navigator.serviceWorker.register(url, { scope: "./" }).catch(() => undefined);
}
