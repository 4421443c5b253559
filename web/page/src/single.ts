// One game per browser: only one tab plays, so that two never write the same slots.
//
//   const lock = await claimPlay();
//   lock.player                       // true in the tab that plays, false in any other
//   lock.whenPlayer.then(start)       // the other tab went: this one plays now
//   const handOver = openHandOver(lock, (name, bytes) => core.openPath(…));  // the player gets files
//   await handOver.send(name, bytes, (news) => …)  // a second tab passes a file on
//   guardUnload(() => core.modified());
//   askForAttention();                // the player after a file arrived from elsewhere
//
// Who plays is settled by the best means the browser gives:
//  1. Web Locks (a secure context whose site data is allowed): the player holds a lock
//     for its life; the other tabs queue for it and get it, one of them, when it goes.
//  2. Without them (served over plain http from a host other than localhost, or a lock
//     refused as site data is blocked): a lease in IndexedDB, read and taken in one
//     readwrite transaction (the browser runs those one at a time, so exactly one tab
//     gets it). The player renews it while it lives and gives it up as its page goes; a
//     tab that crashed loses it when it runs out.
//  3. Without IndexedDB either (site data blocked): nothing is kept, so no two tabs can
//     write over each other's saves; a tab asks on a BroadcastChannel whether a player is
//     there, and plays when none answers.
//
// Files opened or dropped in a second tab go to the player over a BroadcastChannel, as
// bytes (the player's storage cannot see the other tab's File objects). The player loads
// them as the desktop loads a file handed over by a second start: without a question,
// and then it asks for attention. It answers "done" only once the load has run; the
// sending tab keeps each file until then, and a little longer: if the player goes before
// it answered, or just after, the next player opens the file.
import type { OpenResult } from "./core";

const LockName = "goalvanta-play";
const ChannelName = "goalvanta-handover";
// How long a second tab waits for the player to say that it has a file, before it tells
// the player that no answer came (the file stays waiting for the next player).
const HandOverTimeoutMs = 3000;
// How long after the player opened a file the sending tab still opens it itself, or
// passes it to the next player, should the player's tab go: a tab closed at the moment
// of a drop never takes the file with it.
const HandOverGraceMs = 5000;
// Without Web Locks or IndexedDB: how long a new tab listens for a player.
const ProbeMs = 150;
// The lease without Web Locks: held this long, renewed this often. A background tab's
// timers may run once a minute only, which the lease outlasts.
const LeaseDatabase = "goalvanta-play";
const LeaseStore = "lease";
const LeaseKey = "player";
const LeaseMs = 90_000;
const RenewMs = 10_000;
// How long a lease's holder has to answer before it is taken for gone.
const AnswerMs = 2_000;

export type PlayMeans = "locks" | "lease" | "probe" | "alone";

export interface PlayLock {
  // This tab's name among the tabs.
  readonly id: string;
  // Whether this tab plays now.
  readonly player: boolean;
  // Settles when this tab plays: at once, or when the playing tab has gone.
  readonly whenPlayer: Promise<void>;
  // How the playing tab is chosen in this browser.
  readonly means: PlayMeans;
}

type Message =
  | { type: "file"; id: string; name: string; bytes: Uint8Array }
  | { type: "received"; id: string; by: string }
  | { type: "done"; id: string; by: string; result: OpenResult }
  | { type: "full"; id: string; by: string }
  | { type: "player"; by: string }
  | { type: "leaving"; by: string }
  | { type: "who" };

function newId(): string {
  return `${Date.now().toString(36)}-${Math.random().toString(36).slice(2, 10)}`;
}

class Lock implements PlayLock {
  readonly id = newId();
  player = false;
  means: PlayMeans = "alone";
  readonly whenPlayer: Promise<void>;
  private becomePlayer!: () => void;

  constructor() {
    this.whenPlayer = new Promise((resolve) => {
      this.becomePlayer = () => {
        this.player = true;
        resolve();
      };
    });
  }

  grant(): void {
    this.becomePlayer();
  }
}

// Never settles: a lock held for the tab's life is given back only when the tab goes.
const forever = new Promise<never>(() => undefined);

export async function claimPlay(): Promise<PlayLock> {
  const lock = new Lock();
  if ((await claimWithLocks(lock)) || (await claimWithLease(lock))) return lock;
  claimWithProbe(lock);
  await (lock.player ? undefined : Promise.race([lock.whenPlayer, delay(ProbeMs + 50)]));
  return lock;
}

const delay = (ms: number) => new Promise<void>((done) => setTimeout(done, ms));

// Web Locks. False where there are none, or where the browser refuses them (a
// SecurityError when the site's data is blocked): that is no sign of another player.
async function claimWithLocks(lock: Lock): Promise<boolean> {
  const locks = typeof navigator !== "undefined" ? navigator.locks : undefined;
  if (!locks) return false;
  const answer = await new Promise<"held" | "taken" | "refused">((resolve) => {
    try {
      locks
        .request(LockName, { ifAvailable: true }, async (held) => {
          resolve(held ? "held" : "taken");
          if (!held) return;
          lock.grant();
          await forever;
        })
        .catch(() => resolve("refused"));
    } catch {
      resolve("refused"); // thrown rather than rejected: refused all the same
    }
  });
  if (answer === "refused") return false;
  lock.means = "locks";
  if (answer === "taken") {
    // Queue behind the player: granted when its tab closes.
    locks
      .request(LockName, async () => {
        lock.grant();
        await forever;
      })
      .catch(() => undefined);
  }
  return true;
}

interface Lease {
  owner: string;
  until: number;
}

function openLeaseDatabase(): Promise<IDBDatabase | null> {
  return new Promise((resolve) => {
    try {
      const request = indexedDB.open(LeaseDatabase, 1);
      request.onupgradeneeded = () => {
        if (!request.result.objectStoreNames.contains(LeaseStore)) request.result.createObjectStore(LeaseStore);
      };
      request.onsuccess = () => {
        const db = request.result;
        if (db.objectStoreNames.contains(LeaseStore)) resolve(db);
        else {
          db.close();
          resolve(null);
        }
      };
      request.onerror = () => resolve(null);
      request.onblocked = () => resolve(null);
    } catch {
      resolve(null);
    }
  });
}

// Reads the lease and changes it in one readwrite transaction: `decide` sees what is
// there and returns what to put (undefined: leave it, null: remove it). Resolves with
// what `decide` returned once the transaction has committed, or undefined when it failed.
function inLease<T extends Lease | null | undefined>(
  db: IDBDatabase,
  decide: (lease: Lease | undefined) => T,
): Promise<T | undefined> {
  return new Promise((resolve) => {
    try {
      const tx = db.transaction(LeaseStore, "readwrite");
      const store = tx.objectStore(LeaseStore);
      let outcome: T | undefined;
      const get = store.get(LeaseKey);
      get.onsuccess = () => {
        const now = get.result as Lease | undefined;
        outcome = decide(now && typeof now.owner === "string" && typeof now.until === "number" ? now : undefined);
        if (outcome === null) store.delete(LeaseKey);
        else if (outcome !== undefined) store.put(outcome, LeaseKey);
      };
      tx.oncomplete = () => resolve(outcome);
      tx.onerror = tx.onabort = () => resolve(undefined);
    } catch {
      resolve(undefined);
    }
  });
}

// A lease in IndexedDB where there are no Web Locks. False where there is no IndexedDB.
async function claimWithLease(lock: Lock): Promise<boolean> {
  if (typeof indexedDB === "undefined") return false;
  const db = await openLeaseDatabase();
  if (!db) return false;
  lock.means = "lease";
  const channel = typeof BroadcastChannel !== "undefined" ? new BroadcastChannel(LockName) : null;
  const fresh = (): Lease => ({ owner: lock.id, until: Date.now() + LeaseMs });
  // Takes the lease where it is free, run out, already this tab's, or held by `gone`
  // (a tab known to have gone). Else resolves with the tab that holds it.
  const take = async (gone = ""): Promise<true | string> => {
    let holder = "";
    const taken = await inLease(db, (lease) => {
      if (!lease || lease.until < Date.now() || lease.owner === lock.id || (gone && lease.owner === gone))
        return fresh();
      holder = lease.owner;
      return undefined;
    });
    return taken?.owner === lock.id ? true : holder;
  };
  // Whether the player answers on the channel: a tab that crashed, or whose page went
  // before its lease could be given up, answers nothing. Asked again every ProbeMs: the
  // first question can reach a player before it has heard that its lease is taken. A
  // player whose page is busy (compiling the core on a slow phone) answers late, so
  // silence counts only after AnswerMs.
  const answers = () =>
    new Promise<boolean>((resolve) => {
      if (!channel) return resolve(true);
      const ask = () => channel.postMessage({ type: "who" } satisfies Message);
      const end = (answered: boolean) => {
        clearTimeout(timer);
        clearInterval(asking);
        channel.removeEventListener("message", heard);
        resolve(answered);
      };
      const heard = (event: MessageEvent<Message>) => {
        if (event.data?.type === "player") end(true);
      };
      const timer = setTimeout(() => end(false), AnswerMs);
      const asking = setInterval(ask, ProbeMs);
      channel.addEventListener("message", heard);
      ask();
    });
  const play = () => {
    lock.grant();
    const timer = window.setInterval(async () => {
      const kept = await inLease(db, (lease) => (!lease || lease.owner === lock.id ? fresh() : undefined));
      // Taken by another tab while this one slept past its lease: this page is a
      // second tab now, which a reload shows.
      if (kept === undefined) {
        window.clearInterval(timer);
        location.reload();
      }
    }, RenewMs);
  };
  // One look at a time; news that comes during one (a player leaving) makes another.
  let trying = false;
  let again: string | null = null;
  const tryTake = async (gone = "") => {
    if (trying) {
      again = gone || (again ?? "");
      return;
    }
    trying = true;
    try {
      for (let next: string | null = gone; next !== null && !lock.player; ) {
        again = null;
        let taken = await take(next);
        // Held by a tab that does not answer: it has gone, and its lease with it.
        if (taken !== true && !(await answers())) taken = await take(taken);
        if (taken === true) play();
        next = again;
      }
    } finally {
      trying = false;
    }
  };
  channel?.addEventListener("message", (event: MessageEvent<Message>) => {
    const message = event.data;
    if (message?.type === "who" && lock.player) channel.postMessage({ type: "player", by: lock.id } satisfies Message);
    else if (message?.type === "leaving") void tryTake(String(message.by));
  });
  await tryTake();
  // A player that went without a word: found by the next look.
  const poll = window.setInterval(() => (lock.player ? window.clearInterval(poll) : void tryTake()), RenewMs);
  // Leaving: the lease goes (as far as the page has time), and the others hear of it.
  addEventListener("pagehide", () => {
    if (!lock.player) return;
    channel?.postMessage({ type: "leaving", by: lock.id } satisfies Message);
    void inLease(db, (lease) => (lease?.owner === lock.id ? null : undefined));
  });
  // Back from the browser's page cache: still the player only if the lease is still ours.
  addEventListener("pageshow", (event: PageTransitionEvent) => {
    if (event.persisted && lock.player) void take().then((ours) => ours === true || location.reload());
  });
  return true;
}

// Neither Web Locks nor IndexedDB: a player answers a new tab's question on the channel.
function claimWithProbe(lock: Lock): void {
  if (typeof BroadcastChannel === "undefined") {
    lock.means = "alone";
    lock.grant();
    return;
  }
  lock.means = "probe";
  const channel = new BroadcastChannel(LockName);
  const timer = setTimeout(() => lock.grant(), ProbeMs);
  channel.onmessage = (event: MessageEvent<Message>) => {
    const type = event.data?.type;
    if (type === "player" && !lock.player) clearTimeout(timer);
    else if (type === "who" && lock.player) channel.postMessage({ type: "player", by: lock.id } satisfies Message);
    // Nothing is kept here that two players could spoil: the next tab plays at once.
    else if (type === "leaving" && !lock.player) lock.grant();
  };
  channel.postMessage({ type: "who" } satisfies Message);
  addEventListener("pagehide", () => {
    if (lock.player) channel.postMessage({ type: "leaving", by: lock.id } satisfies Message);
  });
}

// What a second tab hears of a file it passed on.
export type HandOverNews = "sending" | "waiting" | "mine" | OpenResult;

export interface HandOver {
  // From a second tab: passes a file to the player; `news` hears how it goes, and the
  // promise settles with the file's end (opened by the player, or by this tab once it
  // plays).
  send(name: string, bytes: Uint8Array, news?: (news: HandOverNews) => void): Promise<OpenResult>;
  close(): void;
}

interface Outgoing {
  name: string;
  bytes: Uint8Array;
  // The player that has it, or null.
  by: string | null;
  // When the player said it had opened it (0: not yet).
  doneAt: number;
  news: (news: HandOverNews) => void;
  settle: (result: OpenResult) => void;
  timer: number;
}

// Opens the channel between the tabs. `open` loads a file in this tab, once it plays:
// those another tab passes on, and those this tab passed on that no player opened.
export function openHandOver(
  lock: PlayLock,
  open: (name: string, bytes: Uint8Array) => Promise<OpenResult> | OpenResult,
): HandOver {
  if (typeof BroadcastChannel === "undefined")
    return { send: async (name, bytes) => (lock.player ? open(name, bytes) : "full"), close: () => undefined };
  const channel = new BroadcastChannel(ChannelName);
  const post = (message: Message) => channel.postMessage(message);
  // The player's side: each file once, by its id, with what became of it.
  const handled = new Map<string, OpenResult | null>();
  // The sending side: every file not yet known to be opened by a player that stays.
  const outgoing = new Map<string, Outgoing>();

  const forget = (id: string) => {
    const file = outgoing.get(id);
    if (file) clearTimeout(file.timer);
    outgoing.delete(id);
  };
  // Whether the player `by` may have taken the file with it as it went.
  const lostWith = (file: Outgoing, by: string) =>
    file.by === by && (file.doneAt === 0 || Date.now() - file.doneAt < HandOverGraceMs);
  const openHere = (id: string, file: Outgoing) => {
    forget(id);
    file.news("mine");
    void Promise.resolve(open(file.name, file.bytes)).then((result) => {
      file.news(result);
      file.settle(result);
    });
  };

  const receive = (id: string, name: string, bytes: Uint8Array) => {
    if (handled.has(id)) {
      const result = handled.get(id);
      if (result) post({ type: "done", id, by: lock.id, result });
      return;
    }
    handled.set(id, null);
    post({ type: "received", id, by: lock.id });
    void Promise.resolve(open(name, bytes)).then((result) => {
      if (result === "full") {
        handled.delete(id);
        post({ type: "full", id, by: lock.id });
      } else {
        // Only now: the file was opened, or refused with the game's own message.
        handled.set(id, result);
        post({ type: "done", id, by: lock.id, result });
      }
    });
  };

  channel.onmessage = (event: MessageEvent<Message>) => {
    const message = event.data;
    if (!message || typeof message !== "object") return;
    switch (message.type) {
      case "file":
        if (lock.player && message.bytes instanceof Uint8Array && typeof message.id === "string")
          receive(message.id, String(message.name), message.bytes);
        break;
      case "received": {
        const file = outgoing.get(message.id);
        if (file) {
          file.by = message.by;
          clearTimeout(file.timer);
        }
        break;
      }
      case "done": {
        const file = outgoing.get(message.id);
        if (!file || file.doneAt) break;
        file.by = message.by;
        file.doneAt = Date.now();
        clearTimeout(file.timer);
        file.news(message.result);
        file.settle(message.result);
        // Kept a little longer, should the player's tab be on its way out.
        file.timer = window.setTimeout(() => forget(message.id), HandOverGraceMs);
        break;
      }
      case "full": {
        const file = outgoing.get(message.id);
        if (!file) break;
        forget(message.id);
        file.news("full");
        file.settle("full");
        break;
      }
      case "leaving":
        // The files that player may have taken with it wait for the next one.
        for (const file of outgoing.values())
          if (lostWith(file, message.by)) {
            file.by = null;
            file.doneAt = 0;
          }
        break;
      case "player":
        // A new player: the one before it has gone. Whatever it did not open for good
        // goes to the new one.
        for (const [id, file] of outgoing)
          if (file.by === null || (file.by !== message.by && lostWith(file, file.by))) {
            file.by = null;
            file.doneAt = 0;
            post({ type: "file", id, name: file.name, bytes: file.bytes });
          }
        break;
    }
  };

  void lock.whenPlayer.then(() => {
    post({ type: "player", by: lock.id });
    // What this tab passed on and no player kept: opened here now.
    for (const [id, file] of [...outgoing])
      if (file.by === null || file.doneAt === 0 || Date.now() - file.doneAt < HandOverGraceMs) openHere(id, file);
  });
  addEventListener("pagehide", () => {
    if (lock.player) post({ type: "leaving", by: lock.id });
  });

  return {
    send(name, bytes, news = () => undefined) {
      if (lock.player) return Promise.resolve(open(name, bytes));
      const id = newId();
      return new Promise<OpenResult>((settle) => {
        const file: Outgoing = { name, bytes, by: null, doneAt: 0, news, settle, timer: 0 };
        // No answer: the player may be going; the file waits for the next one.
        file.timer = window.setTimeout(() => file.by === null && news("waiting"), HandOverTimeoutMs);
        outgoing.set(id, file);
        news("sending");
        post({ type: "file", id, name, bytes });
      });
    },
    close() {
      channel.close();
    },
  };
}

export function guardUnload(modified: () => boolean): () => void {
  const listener = (event: BeforeUnloadEvent) => {
    if (!modified()) return;
    event.preventDefault();
    event.returnValue = "";
  };
  window.addEventListener("beforeunload", listener);
  return () => window.removeEventListener("beforeunload", listener);
}

let flashing: number | undefined;

// Brings the player's tab forward as far as a page may: the focus where the browser
// allows it, else a title that blinks until the player looks at the tab.
export function askForAttention(): void {
  try {
    window.focus();
  } catch {
    // Not allowed: the title still tells.
  }
  if (document.visibilityState === "visible" && document.hasFocus()) return;
  if (flashing !== undefined) return;
  const title = document.title;
  const notice = "● " + title;
  let on = false;
  flashing = window.setInterval(() => {
    on = !on;
    document.title = on ? notice : title;
  }, 800);
  const stop = () => {
    if (document.visibilityState !== "visible") return;
    window.clearInterval(flashing);
    flashing = undefined;
    document.title = title;
    document.removeEventListener("visibilitychange", stop);
    window.removeEventListener("focus", stop);
  };
  document.addEventListener("visibilitychange", stop);
  window.addEventListener("focus", stop);
}
