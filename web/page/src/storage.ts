// Where the browser edition's saved games live: the core's `Storage`.
//
//   const storage = await openStorage();          // start it beside the core's download
//   loadCore(screen, storage);                    // the core reads and writes through it
//   storage.problem();                            // why the last slot save failed, or null
//
// Paths, as the core sees them:
//   "/slots/00savedata.sav" … "/slots/09savedata.sav"  the ten slots, kept in IndexedDB
//   "/open/<n>/<name>"   a file the user chose, dropped or launched with (registerFile), or a
//                        file handed over by another tab (registerBytes); a dropped folder is
//                        registered with registerFolder: it exists but is no file
//   "/save/<n>/<name>"   a file the user chose to save to (registerSaveTarget): a File System
//                        Access handle, or a download where the browser has no such API
//
// Every slot write is one IndexedDB transaction, so a tab closed in the middle leaves the
// old slot whole; the slots are read once at open, so that isFile/exists/read answer at
// once. A write that fails (no storage, refused, full) returns false and changes nothing
// here either: the core then says "Can not save file." and the game goes on.
import { openDB, type IDBPDatabase } from "idb";

const DatabaseName = "goalvanta";
const DatabaseVersion = 1;
const SlotStore = "slots";
const SlotPrefix = "/slots/";
const OpenPrefix = "/open/";
const SavePrefix = "/save/";

// Why slot storage does not work, for a message beside the core's own.
export type StorageProblem = "unavailable" | "full" | "failed";

// The parts of the File System Access API used here (not in TypeScript's DOM library).
export interface WritableFileHandle {
  readonly kind: "file";
  readonly name: string;
  getFile(): Promise<File>;
  createWritable(): Promise<{
    write(data: BufferSource | Blob): Promise<void>;
    close(): Promise<void>;
    abort(): Promise<void>;
  }>;
  queryPermission?(options: { mode: "read" | "readwrite" }): Promise<PermissionState>;
  requestPermission?(options: { mode: "read" | "readwrite" }): Promise<PermissionState>;
}

// A file from outside, or one the user saved to. `bytes` is what this page last wrote
// there, so that a later read sees it as a file on disk would.
interface Entry {
  name: string;
  file?: Blob;
  folder?: boolean;
  handle?: WritableFileHandle;
  download?: boolean;
  written?: boolean;
}

function slotKey(path: string): string | null {
  return path.startsWith(SlotPrefix) && path.length > SlotPrefix.length ? path : null;
}

// A file name that stays one path segment.
function cleanName(name: string): string {
  const base = name.split(/[/\\]/).pop() ?? "";
  return base === "" || base === "." || base === ".." ? "savedata" : base;
}

function isQuotaError(error: unknown): boolean {
  return error instanceof DOMException && (error.name === "QuotaExceededError" || error.code === 22);
}

// Starts a download of `bytes` under `name`. A browser gives no word of whether the
// user kept it: started is as far as a page can know.
function download(name: string, bytes: Uint8Array): boolean {
  try {
    const url = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
    const link = document.createElement("a");
    link.href = url;
    link.download = name;
    link.hidden = true;
    document.body.append(link);
    link.click();
    link.remove();
    // Long enough for the browser to have taken the bytes.
    setTimeout(() => URL.revokeObjectURL(url), 60_000);
    return true;
  } catch {
    return false;
  }
}

async function writeHandle(handle: WritableFileHandle, bytes: Uint8Array): Promise<boolean> {
  try {
    if (handle.queryPermission && (await handle.queryPermission({ mode: "readwrite" })) !== "granted") {
      if (!handle.requestPermission || (await handle.requestPermission({ mode: "readwrite" })) !== "granted")
        return false;
    }
    // The browser writes to a file of its own and puts it in place on close: an
    // aborted write leaves the old file as it was.
    const writable = await handle.createWritable();
    try {
      await writable.write(bytes);
      await writable.close();
      return true;
    } catch {
      await writable.abort().catch(() => undefined);
      return false;
    }
  } catch {
    return false;
  }
}

export class BrowserStorage {
  private db: IDBPDatabase | null = null;
  private readonly slots = new Map<string, Uint8Array>();
  private readonly entries = new Map<string, Entry>();
  private counter = 0;
  private lastProblem: StorageProblem | null = null;
  private persistAsked = false;
  private opened = false;
  // Settles when the slots are known (or known to be out of reach). Until then the
  // slots' isFile and exists answer false: a page that starts before this (see
  // createStorage) keeps the slot menus and commands waiting for it.
  readonly ready: Promise<void>;
  private settle!: () => void;

  constructor() {
    this.ready = new Promise((resolve) => (this.settle = resolve));
  }

  // The database and the slots read from it (db null: no slots in this browser).
  attach(db: IDBPDatabase | null, slots: Map<string, Uint8Array>): void {
    this.db = db;
    this.slots.clear();
    for (const [key, bytes] of slots) this.slots.set(key, bytes);
    this.lastProblem = db ? null : "unavailable";
    this.opened = true;
    this.settle();
  }

  // Whether the slots are known yet.
  isReady(): boolean {
    return this.opened;
  }

  // --- the core's Storage ---------------------------------------------------------

  async write(path: string, bytes: Uint8Array): Promise<boolean> {
    // The core's bytes may lie in its memory, which moves as it grows: keep a copy.
    const copy = bytes.slice();
    const key = slotKey(path);
    if (key) {
      await this.ready;
      return this.writeSlot(key, copy);
    }
    const entry = this.entries.get(path);
    if (!entry || entry.folder) return false;
    let written = false;
    if (entry.handle) written = await writeHandle(entry.handle, copy);
    else if (entry.download || entry.file) written = download(entry.name, copy);
    if (written) {
      entry.file = new Blob([copy]);
      entry.written = true;
    }
    return written;
  }

  async read(path: string, maxBytes: number): Promise<Uint8Array | null> {
    const limit = Math.max(0, Math.floor(maxBytes));
    const key = slotKey(path);
    if (key) {
      await this.ready;
      const bytes = this.slots.get(key);
      return bytes ? bytes.slice(0, limit) : null;
    }
    const entry = this.entries.get(path);
    if (!entry || !entry.file) return null;
    try {
      // Only what the core asks for: a file of many megabytes is not read whole.
      return new Uint8Array(await entry.file.slice(0, limit).arrayBuffer());
    } catch {
      // Gone or changed on disk since it was chosen.
      return null;
    }
  }

  isFile(path: string): boolean {
    const key = slotKey(path);
    if (key) return this.slots.has(key);
    const entry = this.entries.get(path);
    return !!entry && !entry.folder && !!entry.file;
  }

  exists(path: string): boolean {
    if (this.isFile(path)) return true;
    const entry = this.entries.get(path);
    return !!entry && (!!entry.folder || !!entry.written);
  }

  // --- the page's side ------------------------------------------------------------

  // A file the user chose, dropped or launched with; the path the core may open.
  registerFile(file: File, handle?: WritableFileHandle): string {
    const path = this.nextPath(OpenPrefix, file.name);
    this.entries.set(path, { name: cleanName(file.name), file, handle });
    return path;
  }

  // The bytes of a file another tab was given.
  registerBytes(name: string, bytes: Uint8Array): string {
    const path = this.nextPath(OpenPrefix, name);
    this.entries.set(path, { name: cleanName(name), file: new Blob([bytes]) });
    return path;
  }

  // A dropped folder: something stands there, but nothing a load could read.
  registerFolder(name: string): string {
    const path = this.nextPath(OpenPrefix, name);
    this.entries.set(path, { name: cleanName(name), folder: true });
    return path;
  }

  // Where Save As goes: the handle the user chose, or (none) a download of `name`.
  registerSaveTarget(name: string, handle?: WritableFileHandle): string {
    const path = this.nextPath(SavePrefix, handle?.name ?? name);
    this.entries.set(path, { name: cleanName(handle?.name ?? name), handle, download: !handle });
    return path;
  }

  // The last segment of a path: the name a file dialog suggests.
  static fileName(path: string): string {
    return path.split("/").pop() ?? "";
  }

  // Why the last slot save failed (null after one that worked): lets the page say more
  // than the core's "Can not save file.".
  problem(): StorageProblem | null {
    return this.lastProblem;
  }

  // Whether slots can be kept at all in this browser.
  available(): boolean {
    return this.db !== null;
  }

  // Reads the slots again: another tab may have saved since this one opened.
  async refresh(): Promise<void> {
    await this.ready;
    if (!this.db) return;
    try {
      const fresh = await readSlots(this.db);
      this.slots.clear();
      for (const [key, bytes] of fresh) this.slots.set(key, bytes);
    } catch {
      // The old picture stays; a save still tells when it fails.
    }
  }

  private nextPath(prefix: string, name: string): string {
    return `${prefix}${++this.counter}/${cleanName(name)}`;
  }

  private async writeSlot(key: string, bytes: Uint8Array): Promise<boolean> {
    if (!this.db) {
      this.lastProblem = "unavailable";
      return false;
    }
    try {
      // One transaction for the whole slot: all of it or, aborted, none of it.
      const tx = this.db.transaction(SlotStore, "readwrite", { durability: "strict" });
      const put = tx.store.put(bytes, key);
      await Promise.all([put, tx.done]);
    } catch (error) {
      this.lastProblem =
        isQuotaError(error) || isQuotaError((error as { target?: IDBRequest })?.target?.error) ? "full" : "failed";
      return false;
    }
    this.slots.set(key, bytes);
    this.lastProblem = null;
    this.askToPersist();
    return true;
  }

  // Lets go of the database (a newer page asks for it); slot saves fail from now on.
  close(): void {
    this.db?.close();
    this.db = null;
    this.lastProblem = "unavailable";
  }

  // Saved games are worth keeping when the browser runs short of room: asked once, when
  // there is something to keep (slots found at open, or the first save).
  askToPersist(): void {
    if (this.persistAsked) return;
    this.persistAsked = true;
    const storage = navigator.storage;
    if (!storage?.persist) return;
    storage
      .persisted()
      .then((persisted) => (persisted ? true : storage.persist()))
      .catch(() => false);
  }
}

async function readSlots(db: IDBPDatabase): Promise<Map<string, Uint8Array>> {
  const tx = db.transaction(SlotStore, "readonly");
  const [keys, values] = await Promise.all([tx.store.getAllKeys(), tx.store.getAll(), tx.done]);
  const slots = new Map<string, Uint8Array>();
  keys.forEach((key, i) => {
    const value: unknown = values[i];
    if (typeof key === "string" && slotKey(key) && value instanceof Uint8Array) slots.set(key, value);
  });
  return slots;
}

// Opens the slots' database and reads every slot. Never fails: without IndexedDB (refused,
// a broken profile, an old browser) the storage still opens files and saves to files,
// and a slot save says that it could not save.
export async function openStorage(): Promise<BrowserStorage> {
  const storage = createStorage();
  await storage.ready;
  return storage;
}

// The same, returned at once: the database opens meanwhile (on a new profile that takes
// longer than compiling the core), and `storage.ready` tells when the slots are known.
export function createStorage(): BrowserStorage {
  const storage = new BrowserStorage();
  void (async () => {
    let db: IDBPDatabase | null = null;
    let slots = new Map<string, Uint8Array>();
    try {
      if (typeof indexedDB === "undefined") throw new Error("no IndexedDB");
      db = await openDB(DatabaseName, DatabaseVersion, {
        upgrade(database) {
          if (!database.objectStoreNames.contains(SlotStore)) database.createObjectStore(SlotStore);
        },
        // A newer version of the page wants the database: let it have it; this page's
        // slot saves then fail and say so.
        blocking() {
          storage.close();
        },
      });
      slots = await readSlots(db);
    } catch {
      db?.close();
      db = null;
    }
    storage.attach(db, slots);
    if (slots.size > 0) storage.askToPersist();
  })();
  return storage;
}
