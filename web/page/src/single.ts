// One game per browser: only one tab plays, so that two never write the same slots.
//
//   const lock = await claimPlay();
//   lock.player                       // true in the tab that plays, false in any other
//   lock.whenPlayer.then(start)       // the other tab closed: this one may play now
//   const handOver = openHandOver(lock, (name, bytes) => …);   // the player gets files
//   await handOver.send(name, bytes)  // a second tab passes a file on: true when taken
//   guardUnload(() => core.modified());
//   askForAttention();                // the player after a file arrived from elsewhere
//
// The player holds a Web Lock for its whole life; a second tab queues for the same lock
// and learns at once that it is not the player. Files opened or dropped in a second tab
// go to the player over a BroadcastChannel, as bytes: the player's storage cannot see
// the other tab's File objects. The player loads them as the desktop loads a file handed
// over by a second start: without a question, and then it asks for attention.
const LockName = "goalvanta-play";
const ChannelName = "goalvanta-handover";
// How long a second tab waits for the player to take a file.
const HandOverTimeoutMs = 3000;
// Without Web Locks (a page served over plain http from another machine): how long a
// new tab listens for a player that is already there.
const ProbeMs = 150;

export interface PlayLock {
  // Whether this tab plays now.
  readonly player: boolean;
  // Settles when this tab plays: at once, or when the playing tab has gone.
  readonly whenPlayer: Promise<void>;
}

type Message =
  | { type: "file"; id: string; name: string; bytes: Uint8Array }
  | { type: "taken"; id: string }
  | { type: "who" }
  | { type: "me" };

class Lock implements PlayLock {
  player = false;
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
  const locks = typeof navigator !== "undefined" ? navigator.locks : undefined;
  if (locks) {
    const answered = new Promise<boolean>((resolve) => {
      locks
        .request(LockName, { ifAvailable: true }, async (held) => {
          resolve(!!held);
          if (!held) return;
          lock.grant();
          await forever;
        })
        .catch(() => resolve(false));
    });
    if (!(await answered)) {
      // Queue behind the player: granted when its tab closes.
      locks
        .request(LockName, async () => {
          lock.grant();
          await forever;
        })
        .catch(() => undefined);
    }
    return lock;
  }
  await claimWithProbe(lock);
  return lock;
}

// The same without Web Locks: a player answers a new tab's question on the channel.
async function claimWithProbe(lock: Lock): Promise<void> {
  if (typeof BroadcastChannel === "undefined") {
    lock.grant();
    return;
  }
  const channel = new BroadcastChannel(LockName);
  const answered = await new Promise<boolean>((resolve) => {
    const timer = setTimeout(() => resolve(false), ProbeMs);
    channel.onmessage = (event: MessageEvent<Message>) => {
      if (event.data?.type === "me") {
        clearTimeout(timer);
        resolve(true);
      }
    };
    channel.postMessage({ type: "who" } satisfies Message);
  });
  if (!answered) lock.grant();
  // The player answers every later tab; a tab that found a player stays a second tab.
  channel.onmessage = (event: MessageEvent<Message>) => {
    if (event.data?.type === "who" && lock.player) channel.postMessage({ type: "me" } satisfies Message);
  };
}

export interface HandOver {
  // From a second tab: passes a file to the player. True when the player took it.
  send(name: string, bytes: Uint8Array): Promise<boolean>;
  close(): void;
}

// Opens the channel between the tabs. In the player, `onFile` gets every file another
// tab passes on (the player answers only while it plays).
export function openHandOver(lock: PlayLock, onFile: (name: string, bytes: Uint8Array) => void): HandOver {
  if (typeof BroadcastChannel === "undefined") return { send: async () => false, close: () => undefined };
  const channel = new BroadcastChannel(ChannelName);
  const waiting = new Map<string, (taken: boolean) => void>();
  channel.onmessage = (event: MessageEvent<Message>) => {
    const message = event.data;
    if (message?.type === "file" && lock.player && message.bytes instanceof Uint8Array) {
      channel.postMessage({ type: "taken", id: message.id } satisfies Message);
      onFile(String(message.name), message.bytes);
    } else if (message?.type === "taken") {
      waiting.get(message.id)?.(true);
    }
  };
  return {
    send(name, bytes) {
      const id = `${Date.now()}-${Math.random().toString(36).slice(2)}`;
      return new Promise<boolean>((resolve) => {
        const done = (taken: boolean) => {
          clearTimeout(timer);
          waiting.delete(id);
          resolve(taken);
        };
        const timer = setTimeout(() => done(false), HandOverTimeoutMs);
        waiting.set(id, done);
        channel.postMessage({ type: "file", id, name, bytes } satisfies Message);
      });
    },
    close() {
      channel.close();
    },
  };
}

// Closing or reloading a tab whose game has unsaved changes asks first (the browser's
// own question: a page may not word it).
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
