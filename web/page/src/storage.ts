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
// Every slot write is one IndexedDB transaction that first reads the slot again and
// writes only when it still holds what this page showed the player (so a slot another
// tab saved to meanwhile is never replaced unasked), and a tab closed in the middle
// leaves the old slot whole. The slots are read at open (and again when the database
// is deleted or this tab starts to play), so that isFile/exists/read answer at once.
// A write that fails (no storage, refused, full, changed elsewhere, a download the
// browser does not confirm) returns false and changes nothing here either: the core
// then says "Can not save file.", and problem() tells the page why.
import { openDB, type IDBPDatabase } from "idb";

const DatabaseName = "goalvanta";
const SlotStore = "slots";
const SlotPrefix = "/slots/";
const OpenPrefix = "/open/";
const SavePrefix = "/save/";

// Why the last write failed, for a sentence of the page's beside the core's message.
//   unavailable  this browser keeps no site data for the page (blocked, a private window)
//   full         the browser's storage for the page is full
//   failed       the database refused the write for another reason
//   changed      another tab saved to the slot since this page read it
//   newer        a newer version of the game took the database over in another tab
//   download     the game was only offered as a download, which the browser never confirms
//   denied       the browser did not let the page write to the chosen file
//   fileFailed   writing to the chosen file failed
export type StorageProblem =
  | "unavailable"
  | "full"
  | "failed"
  | "changed"
  | "newer"
  | "download"
  | "denied"
  | "fileFailed";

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

// A file from outside, or one the user saved to. `file` is what this page last wrote
// there, so that a later read sees it as a file on disk would.
interface Entry {
  name: string;
  file?: Blob;
  folder?: boolean;
  handle?: WritableFileHandle;
  download?: boolean;
  written?: boolean;
}

// One slot as the database holds it: `stored` is the record itself (what a later write
// compares with), `bytes` what a load reads. A record this page did not write as bytes
// (a string, a number, anything left by hand or by another program) is still something
// that stands in the slot: it is listed, refused when loaded, and not replaced unasked.
interface Slot {
  stored: unknown;
  bytes: Uint8Array;
}

function slotKey(path: string): string | null {
  return path.startsWith(SlotPrefix) && path.length > SlotPrefix.length ? path : null;
}

// The bytes of a record that holds bytes (as this page writes them, or as a Blob or a
// buffer); empty for any other record, which no load accepts.
async function recordBytes(value: unknown): Promise<Uint8Array> {
  if (value instanceof Uint8Array) return value;
  if (value instanceof ArrayBuffer) return new Uint8Array(value);
  if (ArrayBuffer.isView(value)) return new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
  if (value instanceof Blob) {
    try {
      return new Uint8Array(await value.arrayBuffer());
    } catch {
      return new Uint8Array();
    }
  }
  return new Uint8Array();
}

function sameBytes(a: ArrayBufferView, b: ArrayBufferView): boolean {
  if (a.byteLength !== b.byteLength) return false;
  const x = new Uint8Array(a.buffer, a.byteOffset, a.byteLength);
  const y = new Uint8Array(b.buffer, b.byteOffset, b.byteLength);
  for (let i = 0; i < x.length; i++) if (x[i] !== y[i]) return false;
  return true;
}

// Whether the record in the database is still the one this page read (or wrote). A
// Blob's bytes cannot be read inside the transaction: its size and type stand for it.
function sameRecord(now: unknown, known: unknown): boolean {
  if (now === undefined || known === undefined) return now === known;
  if (ArrayBuffer.isView(now) && ArrayBuffer.isView(known)) return sameBytes(now, known);
  if (now instanceof ArrayBuffer && known instanceof ArrayBuffer)
    return sameBytes(new Uint8Array(now), new Uint8Array(known));
  if (now instanceof Blob && known instanceof Blob) return now.size === known.size && now.type === known.type;
  return Object.is(now, known);
}

// A file name that stays one path segment.
function cleanName(name: string): string {
  const base = name.split(/[/\\]/).pop() ?? "";
  return base === "" || base === "." || base === ".." ? "savedata" : base;
}

function isQuotaError(error: unknown): boolean {
  return error instanceof DOMException && (error.name === "QuotaExceededError" || error.code === 22);
}

// Offers `bytes` as a download under `name`. A browser gives no word of whether the
// user kept it (or whether it refused the download): offered is as far as a page can
// know, which is why a download never counts as a save.
function offerDownload(name: string, bytes: Uint8Array): boolean {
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

// Writes to a file the player chose (to save to, or opened through the browser's file
// picker), after the browser's permission. Null when written, else why not.
async function writeHandle(handle: WritableFileHandle, bytes: Uint8Array): Promise<StorageProblem | null> {
  try {
    if (handle.queryPermission && (await handle.queryPermission({ mode: "readwrite" })) !== "granted") {
      if (!handle.requestPermission || (await handle.requestPermission({ mode: "readwrite" })) !== "granted")
        return "denied";
    }
    // The browser writes to a file of its own and puts it in place on close: an
    // aborted write leaves the old file as it was.
    const writable = await handle.createWritable();
    try {
      await writable.write(bytes);
      await writable.close();
      return null;
    } catch {
      await writable.abort().catch(() => undefined);
      return "fileFailed";
    }
  } catch (error) {
    return error instanceof DOMException && error.name === "NotAllowedError" ? "denied" : "fileFailed";
  }
}

export class BrowserStorage {
  private db: IDBPDatabase | null = null;
  private readonly slots = new Map<string, Slot>();
  private readonly entries = new Map<string, Entry>();
  private counter = 0;
  private lastProblem: StorageProblem | null = null;
  // Why slots cannot be kept now (no database, or one a newer version took), or null.
  private slotProblem: StorageProblem | null = null;
  private persistAsked = false;
  private opened = false;
  // The database being opened again (after it was deleted or closed under the page).
  private reopening: Promise<void> | null = null;
  // Settles when the slots are known (or known to be out of reach). Until then the
  // slots' isFile and exists answer false: a page that starts before this (see
  // createStorage) keeps the slot menus and commands waiting for it.
  readonly ready: Promise<void>;
  private settle!: () => void;

  constructor() {
    this.ready = new Promise((resolve) => (this.settle = resolve));
  }

  // The database and the slots read from it (db null: no slots in this browser).
  attach(db: IDBPDatabase | null, slots: Map<string, Slot>): void {
    this.db = db;
    this.replaceSlots(slots);
    this.slotProblem = db ? null : "unavailable";
    this.lastProblem = this.slotProblem;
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
    const problem = key ? (await this.ready, await this.writeSlot(key, copy)) : await this.writeFile(path, copy);
    this.lastProblem = problem;
    return problem === null;
  }

  async read(path: string, maxBytes: number): Promise<Uint8Array | null> {
    const limit = Math.max(0, Math.floor(maxBytes));
    const key = slotKey(path);
    if (key) {
      await this.ready;
      const slot = this.slots.get(key);
      return slot ? slot.bytes.slice(0, limit) : null;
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

  // A file the user chose, dropped or launched with; the path the core may open. With
  // a handle (the browser's file picker), a save goes back to that file.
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

  // Why the last write failed (null after one that worked): lets the page say more
  // than the core's "Can not save file.".
  problem(): StorageProblem | null {
    return this.lastProblem;
  }

  // Why slots cannot be kept now, or null when they can.
  slotsProblem(): StorageProblem | null {
    return this.slotProblem;
  }

  // Whether slots can be kept at all in this browser.
  available(): boolean {
    return this.db !== null;
  }

  // Reads the slots again: another tab may have saved since this one opened.
  async refresh(): Promise<void> {
    await this.ready;
    if (this.reopening) await this.reopening;
    if (!this.db) return;
    try {
      this.replaceSlots(await readSlots(this.db));
    } catch {
      // The old picture stays; a save still compares before it writes.
    }
  }

  private replaceSlots(slots: Map<string, Slot>): void {
    this.slots.clear();
    for (const [key, slot] of slots) this.slots.set(key, slot);
  }

  private nextPath(prefix: string, name: string): string {
    return `${prefix}${++this.counter}/${cleanName(name)}`;
  }

  private async writeFile(path: string, bytes: Uint8Array): Promise<StorageProblem | null> {
    const entry = this.entries.get(path);
    if (!entry || entry.folder) return "fileFailed";
    if (entry.handle) {
      const problem = await writeHandle(entry.handle, bytes);
      if (problem) return problem;
      entry.file = new Blob([bytes]);
      entry.written = true;
      return null;
    }
    // A file opened without a handle, or Save As where the browser has no save dialog:
    // the bytes are offered as a download, and the game stays unsaved.
    offerDownload(entry.name, bytes);
    return "download";
  }

  private async writeSlot(key: string, bytes: Uint8Array): Promise<StorageProblem | null> {
    if (this.reopening) await this.reopening;
    const db = this.db;
    if (!db) return this.slotProblem ?? "unavailable";
    const known = this.slots.get(key);
    try {
      // One transaction for the whole slot: the record read again, compared with what
      // the player was shown, and replaced all at once or, aborted, not at all.
      const tx = db.transaction(SlotStore, "readwrite", { durability: "strict" });
      const now: unknown = await tx.store.get(key);
      if (!sameRecord(now, known?.stored)) {
        tx.abort();
        await tx.done.catch(() => undefined);
        // What stands there now is what the menus show from here on.
        if (now === undefined) this.slots.delete(key);
        else this.slots.set(key, { stored: now, bytes: await recordBytes(now) });
        return "changed";
      }
      await Promise.all([tx.store.put(bytes, key), tx.done]);
    } catch (error) {
      return isQuotaError(error) || isQuotaError((error as { target?: IDBRequest })?.target?.error) ? "full" : "failed";
    }
    this.slots.set(key, { stored: bytes, bytes });
    this.askToPersist();
    return null;
  }

  // The database is going away under the page: deleted (by the player clearing the
  // site's data, or another tab), or wanted by a newer version of the game.
  lose(reason: "deleted" | "newer" | "closed"): void {
    this.db?.close();
    this.db = null;
    if (reason === "newer") {
      // The slots stay readable as they were read; a save says why it cannot.
      this.slotProblem = "newer";
      return;
    }
    // Its slots are gone with it: the menus show them empty, and the next save makes
    // the database anew.
    this.slots.clear();
    this.slotProblem = "unavailable";
    this.reopening = (async () => {
      const opened = await openSlots(this);
      if (opened) {
        this.db = opened.db;
        this.replaceSlots(opened.slots);
        this.slotProblem = null;
      }
      this.reopening = null;
    })();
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

async function readSlots(db: IDBPDatabase): Promise<Map<string, Slot>> {
  const tx = db.transaction(SlotStore, "readonly");
  const [keys, values] = await Promise.all([tx.store.getAllKeys(), tx.store.getAll(), tx.done]);
  const slots = new Map<string, Slot>();
  for (let i = 0; i < keys.length; i++) {
    const key = keys[i];
    if (typeof key === "string" && slotKey(key))
      slots.set(key, { stored: values[i], bytes: await recordBytes(values[i]) });
  }
  return slots;
}

// Opens the slots' database at whatever version it has, and reads every slot. A database
// without the slots' store (left by another version of the page, or by hand) gets it in
// a version one higher: the slots never become unusable for good. Null where the browser
// keeps no data for the page.
async function openSlots(storage: BrowserStorage): Promise<{ db: IDBPDatabase; slots: Map<string, Slot> } | null> {
  if (typeof indexedDB === "undefined") return null;
  const callbacks = () => ({
    upgrade(database: IDBPDatabase) {
      if (!database.objectStoreNames.contains(SlotStore)) database.createObjectStore(SlotStore);
    },
    blocking(_current: number, blocked: number | null) {
      storage.lose(blocked === null ? "deleted" : "newer");
    },
    terminated() {
      storage.lose("closed");
    },
  });
  // Two tabs may add the store at once: a version taken meanwhile is tried again.
  for (let attempt = 0; attempt < 3; attempt++) {
    let db: IDBPDatabase | null = null;
    try {
      db = await openDB(DatabaseName, undefined, callbacks());
      if (!db.objectStoreNames.contains(SlotStore)) {
        const version = db.version + 1;
        db.close();
        db = await openDB(DatabaseName, version, callbacks());
      }
      return { db, slots: await readSlots(db) };
    } catch (error) {
      db?.close();
      if (!(error instanceof DOMException && error.name === "VersionError")) return null;
    }
  }
  return null;
}

// Opens the slots' database and reads every slot. Never fails: without IndexedDB (refused,
// site data blocked, a broken profile, an old browser) the storage still opens files and
// saves to files, and a slot save says that it could not save.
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
    const opened = await openSlots(storage).catch(() => null);
    storage.attach(opened?.db ?? null, opened?.slots ?? new Map());
    if (opened && opened.slots.size > 0) storage.askToPersist();
  })();
  return storage;
}
