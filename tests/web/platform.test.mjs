// The browser platform under Chromium: slots in IndexedDB (kept across a reload, a full or
// missing storage), files chosen, dropped (a folder too) and read no further than asked,
// one playing tab and the hand-over from a second, the unload question, and the service
// worker (offline start, a new version replacing the old).
//
// It drives a page holding only the platform (tests/web/platform/fixture.ts), so every
// case sees the platform's own answers; the game's page tests drive the same modules
// through the game.
//
//   node --test tests/web/platform.test.mjs      (CHROMIUM=/usr/bin/chromium by default)
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { createRequire } from "node:module";
import { cpSync, mkdirSync, readFileSync, readdirSync, rmSync, statSync, utimesSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { SiteDataBlocked, launch, root, serve, tempDir } from "./harness.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const pageDir = join(root, "web", "page");
const require = createRequire(join(pageDir, "package.json"));
const esbuild = require("esbuild");
const { buildWorker } = await import(join(pageDir, "swbuild.mjs"));

// A tab behind another tab of its window gets no animation frames, on which puppeteer
// polls by default: every wait here polls on a timer, whichever tab is in front.
const Polling = { polling: 100 };

const work = tempDir("goalvanta-platform-");
const site = join(work, "site");

// The fixture page, its worker and manifest, as build.mjs builds the game's folder, in
// `into`. `marker` stands in the page and in data.txt, which the page shows beside it.
async function buildSite(marker, into = site) {
  rmSync(into, { recursive: true, force: true });
  mkdirSync(into, { recursive: true });
  await esbuild.build({
    entryPoints: [join(here, "platform", "fixture.ts")],
    outfile: join(into, "fixture.js"),
    bundle: true,
    format: "esm",
    target: "es2022",
    logLevel: "warning",
  });
  writeFileSync(
    join(into, "index.html"),
    readFileSync(join(here, "platform", "fixture.html"), "utf8").replace("MARKER", marker),
  );
  writeFileSync(join(into, "data.txt"), marker);
  cpSync(join(pageDir, "manifest.webmanifest"), join(into, "manifest.webmanifest"));
  cpSync(join(pageDir, "icons"), join(into, "icons"), { recursive: true });
  await buildWorker(esbuild.build, into);
}

let server;
let origin;
let browser;
const files = join(work, "files");

before(async () => {
  await buildSite("first version");
  server = await serve(site);
  origin = server.url;
  mkdirSync(join(files, "a folder.gvs"), { recursive: true });
  writeFileSync(join(files, "given.gvs"), Buffer.from([1, 2, 3, 4, 5]));
  browser = await launch();
});

after(async () => {
  await browser?.close();
  await server?.closeAll();
  rmSync(work, { recursive: true, force: true });
});

// A fresh tab of the fixture, its platform started.
async function open(context = browser.defaultBrowserContext(), setup) {
  const page = await context.newPage();
  if (process.env.DEBUG_CONSOLE) page.on("console", (m) => console.log("console:", m.text()));
  if (setup) await page.evaluateOnNewDocument(setup);
  await page.goto(origin);
  await page.waitForFunction(() => window.fixture !== undefined, Polling);
  return page;
}

const slot = "/slots/03savedata.sav";
const write = (page, path, bytes) =>
  page.evaluate((p, b) => window.fixture.platform.storage.write(p, new Uint8Array(b)), path, bytes);
const read = (page, path, max = 1 << 20) =>
  page.evaluate(
    async (p, m) => {
      const bytes = await window.fixture.platform.storage.read(p, m);
      return bytes ? Array.from(bytes) : null;
    },
    path,
    max,
  );
const opened = (page) => page.evaluate(() => window.fixture.opened);

// Chromium's own drag and drop with files from the disk, as a file manager drops them.
async function dropFromDisk(page, path) {
  const cdp = await page.createCDPSession();
  const data = { items: [], files: [path], dragOperationsMask: 1 };
  for (const type of ["dragEnter", "dragOver", "drop"])
    await cdp.send("Input.dispatchDragEvent", { type, x: 20, y: 20, data });
}

describe("slots", () => {
  test("a slot saved is a file after a reload, with the same bytes; others stay empty", async () => {
    const context = await browser.createBrowserContext();
    const page = await open(context);
    assert.equal(await page.evaluate((p) => window.fixture.platform.storage.isFile(p), slot), false);
    assert.equal(await write(page, slot, [7, 8, 9]), true);
    assert.equal(await write(page, slot, [10, 11, 12, 13]), true); // replaced whole
    await page.reload();
    await page.waitForFunction(() => window.fixture !== undefined, Polling);
    const state = await page.evaluate((p) => {
      const s = window.fixture.platform.storage;
      return {
        isFile: s.isFile(p),
        exists: s.exists(p),
        other: s.exists("/slots/04savedata.sav"),
        problem: s.problem(),
      };
    }, slot);
    assert.deepEqual(state, { isFile: true, exists: true, other: false, problem: null });
    assert.deepEqual(await read(page, slot), [10, 11, 12, 13]);
    assert.deepEqual(await read(page, slot, 2), [10, 11]);
    await context.close();
  });

  test("a storage returned at once: slot writes wait for the database, slot answers come with ready", async () => {
    const context = await browser.createBrowserContext();
    const page = await open(context);
    assert.equal(await write(page, slot, [5, 5]), true);
    const seen = await page.evaluate(async (p) => {
      const s = window.createStorage();
      const before = { ready: s.isReady(), isFile: s.isFile(p) };
      const written = s.write("/slots/07savedata.sav", new Uint8Array([7]));
      await s.ready;
      const after = { ready: s.isReady(), isFile: s.isFile(p), bytes: Array.from(await s.read(p, 10)) };
      return { before, after, written: await written, seventh: s.isFile("/slots/07savedata.sav") };
    }, slot);
    assert.deepEqual(seen, {
      before: { ready: false, isFile: false },
      after: { ready: true, isFile: true, bytes: [5, 5] },
      written: true,
      seventh: true,
    });
    await context.close();
  });

  test("storage full: the save fails, the old slot stays whole, and the page has a sentence for it", async () => {
    const context = await browser.createBrowserContext();
    const page = await open(context, () => {
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (...args) {
        if (window.storageFull) throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
        return put.apply(this, args);
      };
    });
    assert.equal(await write(page, slot, [1, 1, 1]), true);
    await page.evaluate(() => (window.storageFull = true));
    assert.equal(await write(page, slot, [2, 2, 2, 2]), false);
    assert.equal(await page.evaluate(() => window.fixture.platform.storage.problem()), "full");
    assert.match(await page.evaluate(() => window.fixture.platform.storageMessage()), /storage for this page is full/);
    assert.deepEqual(await read(page, slot), [1, 1, 1]);
    assert.equal(await write(page, "/slots/05savedata.sav", [3]), false);
    assert.equal(await page.evaluate(() => window.fixture.platform.storage.isFile("/slots/05savedata.sav")), false);
    await page.reload();
    await page.waitForFunction(() => window.fixture !== undefined, Polling);
    assert.deepEqual(await read(page, slot), [1, 1, 1]);
    assert.equal(await page.evaluate(() => window.fixture.platform.storage.exists("/slots/05savedata.sav")), false);
    // Room again: the next save works and the sentence goes.
    await page.evaluate(() => (window.storageFull = false));
    assert.equal(await write(page, slot, [4]), true);
    assert.equal(await page.evaluate(() => window.fixture.platform.storageMessage()), null);
    await context.close();
  });

  test("a real quota error from the transaction fails the save the same way", async () => {
    const context = await browser.createBrowserContext();
    const page = await open(context, () => {
      // The browser's own way: the put is queued and the transaction aborts with the error.
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (...args) {
        const request = put.apply(this, args);
        if (window.storageFull) this.transaction.abort();
        return request;
      };
    });
    assert.equal(await write(page, slot, [1, 2]), true);
    await page.evaluate(() => (window.storageFull = true));
    assert.equal(await write(page, slot, [3, 4]), false);
    assert.deepEqual(await read(page, slot), [1, 2]);
    await context.close();
  });

  test("no IndexedDB (refused, a private window): slot saves fail, files still open", async () => {
    const context = await browser.createBrowserContext();
    const page = await open(context, () => {
      IDBFactory.prototype.open = function () {
        throw new DOMException("The user denied permission to access the database.", "SecurityError");
      };
    });
    assert.equal(await page.evaluate(() => window.fixture.platform.storage.available()), false);
    assert.equal(await write(page, slot, [1]), false);
    assert.equal(await page.evaluate((p) => window.fixture.platform.storage.exists(p), slot), false);
    assert.match(await page.evaluate(() => window.fixture.platform.storageMessage()), /keeps no saved games/);
    const path = await page.evaluate(() =>
      window.fixture.platform.storage.registerFile(new File([new Uint8Array([5, 6])], "x.gvs")),
    );
    assert.deepEqual(await read(page, path), [5, 6]);
    await context.close();
  });
});

// Runs `body` against the slots' database as another program (or a hand in the browser's
// tools) would: in a page of the same site that is not the game.
async function byHand(context, body, arg) {
  const page = await context.newPage();
  await page.goto(origin + "manifest.webmanifest");
  const result = await page.evaluate(body, arg);
  await page.close();
  return result;
}

const reload = async (page) => {
  await page.reload();
  await page.waitForFunction(() => window.fixture !== undefined, Polling);
};
const slotState = (page, path) =>
  page.evaluate((p) => {
    const s = window.fixture.platform.storage;
    return { isFile: s.isFile(p), exists: s.exists(p) };
  }, path);

describe("slots kept by others", () => {
  test("records that are not a save's bytes (a string, a number, a Blob) are there: listed, not replaced unasked", async () => {
    const context = await browser.createBrowserContext();
    const page = await open(context);
    assert.equal(await write(page, "/slots/00savedata.sav", [1]), true); // the database exists
    await byHand(
      context,
      () =>
        new Promise((done) => {
          const request = indexedDB.open("goalvanta");
          request.onsuccess = () => {
            const tx = request.result.transaction("slots", "readwrite");
            tx.objectStore("slots").put("a string", "/slots/03savedata.sav");
            tx.objectStore("slots").put(42, "/slots/04savedata.sav");
            tx.objectStore("slots").put(new Blob([new Uint8Array([5, 6, 7])]), "/slots/05savedata.sav");
            tx.oncomplete = () => done(request.result.close());
          };
        }),
    );
    await reload(page);
    for (const slot of ["03", "04", "05"])
      assert.deepEqual(await slotState(page, `/slots/${slot}savedata.sav`), { isFile: true, exists: true }, slot);
    assert.deepEqual(await read(page, "/slots/03savedata.sav"), [], "no game in a string");
    assert.deepEqual(await read(page, "/slots/05savedata.sav"), [5, 6, 7], "a Blob's bytes");
    // Written over only as the player was shown it (the core asks "Rewrite save file?" first).
    assert.equal(await write(page, "/slots/04savedata.sav", [9]), true);
    await reload(page);
    assert.deepEqual(await read(page, "/slots/04savedata.sav"), [9]);
    await context.close();
  });

  test("a slot another tab saved to since this page read it is not written over, and is shown as it is now", async () => {
    const context = await browser.createBrowserContext();
    const first = await open(context);
    const second = await open(context); // its slots read now: slot 3 empty
    assert.equal(await write(first, slot, [1, 1]), true);
    assert.equal(await write(second, slot, [2, 2]), false);
    assert.equal(await second.evaluate(() => window.fixture.platform.storage.problem()), "changed");
    assert.match(
      await second.evaluate(() => window.fixture.platform.storageMessage()),
      /Another tab .* saved to this slot/,
    );
    assert.deepEqual(await slotState(second, slot), { isFile: true, exists: true });
    assert.deepEqual(await read(second, slot), [1, 1]);
    // Seen now: a save over it (after the core's question) goes through.
    assert.equal(await write(second, slot, [2, 2]), true);
    assert.deepEqual(await read(second, slot), [2, 2]);
    await context.close();
  });

  test("a database at a higher version without the slots' store gets it; one deleted while the page runs empties the slots", async () => {
    const context = await browser.createBrowserContext();
    await byHand(
      context,
      () =>
        new Promise((done) => {
          const request = indexedDB.open("goalvanta", 5);
          request.onupgradeneeded = () => request.result.createObjectStore("other");
          request.onsuccess = () => done(request.result.close());
        }),
    );
    const page = await open(context);
    assert.equal(await page.evaluate(() => window.fixture.platform.storage.available()), true);
    assert.equal(await write(page, slot, [3]), true);
    await reload(page);
    assert.deepEqual(await read(page, slot), [3]);

    await byHand(
      context,
      () =>
        new Promise((done) => {
          const request = indexedDB.deleteDatabase("goalvanta");
          request.onsuccess = request.onerror = () => done();
        }),
    );
    await page.waitForFunction((p) => !window.fixture.platform.storage.isFile(p), Polling, slot);
    assert.deepEqual(await slotState(page, slot), { isFile: false, exists: false });
    // The next save makes the database anew, with no word of a private window.
    assert.equal(await write(page, "/slots/06savedata.sav", [6]), true);
    assert.equal(await page.evaluate(() => window.fixture.platform.storageMessage()), null);
    await reload(page);
    assert.deepEqual(await read(page, "/slots/06savedata.sav"), [6]);
    assert.deepEqual(await slotState(page, slot), { isFile: false, exists: false });
    await context.close();
  });
});

describe("files", () => {
  test("a file is read no further than asked: a large file is sliced, not read whole", async () => {
    const page = await open();
    const result = await page.evaluate(async () => {
      const sizes = [];
      const arrayBuffer = Blob.prototype.arrayBuffer;
      Blob.prototype.arrayBuffer = function () {
        sizes.push(this.size);
        return arrayBuffer.call(this);
      };
      const big = new File([new Uint8Array(6 * 1024 * 1024).fill(65)], "big.gvs");
      const s = window.fixture.platform.storage;
      const path = s.registerFile(big);
      const bytes = await s.read(path, 100);
      Blob.prototype.arrayBuffer = arrayBuffer;
      return { path, length: bytes.length, sizes, isFile: s.isFile(path) };
    });
    assert.match(result.path, /^\/open\/\d+\/big\.gvs$/);
    assert.equal(result.length, 100);
    assert.deepEqual(result.sizes, [100]);
    assert.equal(result.isFile, true);
    await page.close();
  });

  test("without the browser's file picker, the page's own chooser gives a path to the chosen file, and null when cancelled", async () => {
    const page = await open();
    await page.evaluate(() => {
      delete window.showOpenFilePicker;
      document.getElementById("open").addEventListener("click", () => {
        window.chosen = window.fixture.platform.openFileName("");
      });
    });
    let [chooser] = await Promise.all([page.waitForFileChooser(), page.click("#open")]);
    await chooser.accept([join(files, "given.gvs")]);
    const path = await page.evaluate(() => window.chosen);
    assert.match(path, /^\/open\/\d+\/given\.gvs$/);
    assert.deepEqual(await read(page, path), [1, 2, 3, 4, 5]);
    [chooser] = await Promise.all([page.waitForFileChooser(), page.click("#open")]);
    await chooser.cancel();
    assert.equal(await page.evaluate(() => window.chosen), null);
    await page.close();
  });

  test("Save As where there is no save dialog: offered as a download under the game's name, never counted as saved", async () => {
    const page = await open();
    const result = await page.evaluate(async () => {
      delete window.showSaveFilePicker;
      const p = window.fixture.platform;
      const downloads = [];
      HTMLAnchorElement.prototype.click = function () {
        downloads.push(this.download);
      };
      const path = await p.saveFileName("/open/7/mine.gvs");
      const written = await p.storage.write(path, new Uint8Array([9, 9]));
      return {
        path,
        written,
        downloads,
        problem: p.storage.problem(),
        why: p.storageMessage(),
        after: p.storage.exists(path),
      };
    });
    assert.match(result.path, /^\/save\/\d+\/mine\.gvs$/);
    // The browser never says whether a download was kept (or refused): no save.
    assert.deepEqual(result, { ...result, written: false, downloads: ["mine.gvs"], problem: "download", after: false });
    assert.match(result.why, /offer the game as a download.*still counts as unsaved/);
    await page.close();
  });

  test("a file opened through the browser's picker is saved back to itself, once the browser allows it", async () => {
    const page = await open();
    const result = await page.evaluate(async () => {
      // The File System Access API's picker, answered without a dialog: one file whose
      // writes are kept, and whose permission the test gives or refuses.
      const file = { bytes: [1, 2, 3], permission: "prompt", answer: "granted", asked: 0 };
      window.showOpenFilePicker = async () => [
        {
          kind: "file",
          name: "picked.gvs",
          getFile: async () => new File([new Uint8Array(file.bytes)], "picked.gvs"),
          queryPermission: async () => file.permission,
          requestPermission: async () => (file.asked++, (file.permission = file.answer)),
          createWritable: async () => {
            const parts = [];
            return {
              write: async (data) => parts.push(...new Uint8Array(data.buffer ?? data)),
              close: async () => (file.bytes = parts),
              abort: async () => undefined,
            };
          },
        },
      ];
      const p = window.fixture.platform;
      const path = await p.openFileName("");
      const read = Array.from(await p.storage.read(path, 10));
      const saved = await p.storage.write(path, new Uint8Array([7, 7]));
      const afterSave = [...file.bytes];
      file.permission = "prompt";
      file.answer = "denied";
      const refused = await p.storage.write(path, new Uint8Array([8]));
      return { path, read, saved, afterSave, refused, bytes: file.bytes, asked: file.asked, why: p.storageMessage() };
    });
    assert.match(result.path, /^\/open\/\d+\/picked\.gvs$/);
    assert.deepEqual(result, {
      ...result,
      read: [1, 2, 3],
      saved: true,
      afterSave: [7, 7],
      refused: false,
      bytes: [7, 7],
      asked: 2,
    });
    assert.match(result.why, /did not allow the page to write/);
    await page.close();
  });

  test("a dropped file reaches the game as a path to its bytes; the page stays", async () => {
    const page = await open();
    await dropFromDisk(page, join(files, "given.gvs"));
    await page.waitForFunction(() => window.fixture.opened.length === 1, Polling);
    const [arrived] = await opened(page);
    assert.match(arrived.path, /^\/open\/\d+\/given\.gvs$/);
    assert.deepEqual(arrived, { ...arrived, bytes: [1, 2, 3, 4, 5], isFile: true, exists: true });
    assert.equal(page.url(), origin);
    await page.close();
  });

  test("a dropped folder reaches the game as something that is no file", async () => {
    const page = await open();
    await dropFromDisk(page, join(files, "a folder.gvs"));
    await page.waitForFunction(() => window.fixture.opened.length === 1, Polling);
    const [arrived] = await opened(page);
    assert.match(arrived.path, /^\/open\/\d+\/a folder\.gvs$/);
    assert.deepEqual(arrived, { ...arrived, bytes: null, isFile: false, exists: true });
    assert.equal(page.url(), origin);
    await page.close();
  });
});

describe("one game per browser", () => {
  test("a second tab is not the player; what is dropped there is loaded by the player; it plays when the player goes", async () => {
    const context = await browser.createBrowserContext();
    const first = await open(context);
    const second = await open(context);
    assert.equal(await first.evaluate(() => window.fixture.platform.lock.player), true);
    assert.equal(await second.evaluate(() => window.fixture.platform.lock.player), false);
    assert.equal(await second.$eval("#state", (e) => e.textContent), "elsewhere");

    await dropFromDisk(second, join(files, "given.gvs"));
    await first.waitForFunction(() => window.fixture.opened.length === 1, { polling: 50 }, Polling);
    const [arrived] = await opened(first);
    assert.match(arrived.path, /^\/open\/\d+\/given\.gvs$/);
    assert.deepEqual(arrived.bytes, [1, 2, 3, 4, 5]);
    assert.deepEqual(await opened(second), []);
    // The player, behind the second tab, asks for attention until it is looked at.
    await first.waitForFunction(() => document.title.startsWith("● "), { polling: 50 }, Polling);
    await first.bringToFront();
    await first.evaluate(() => window.dispatchEvent(new Event("focus")));
    assert.equal(await first.title(), "Platform fixture");

    // A folder dropped in the second tab has nothing to pass on.
    await dropFromDisk(second, join(files, "a folder.gvs"));
    await new Promise((done) => setTimeout(done, 300));
    assert.equal((await opened(first)).length, 1);

    await first.close();
    await second.waitForFunction(() => window.fixture.becamePlayer && window.fixture.platform.lock.player, {
      polling: 50,
    });
    await context.close();
  });

  test("site data blocked (the browser's setting): the tab plays, the slots say why, files open here and pass on from a second tab", async () => {
    const blocked = await launch({ preferences: SiteDataBlocked });
    try {
      const context = blocked.defaultBrowserContext();
      const first = await open(context);
      assert.equal(await first.$eval("#state", (e) => e.textContent), "player");
      assert.match(await first.evaluate(() => window.fixture.platform.slotsMessage()), /keeps no data/);
      assert.equal(await write(first, slot, [1]), false);
      assert.match(await first.evaluate(() => window.fixture.platform.storageMessage()), /site data blocked/);
      await dropFromDisk(first, join(files, "given.gvs"));
      await first.waitForFunction(() => window.fixture.opened.length === 1, Polling);
      // Nothing is kept that two tabs could spoil, yet a second tab still passes files on.
      const second = await open(context);
      assert.equal(await second.$eval("#state", (e) => e.textContent), "elsewhere");
      await dropFromDisk(second, join(files, "given.gvs"));
      await first.waitForFunction(() => window.fixture.opened.length === 2, { polling: 50 }, Polling);
      await second.waitForFunction(() => window.fixture.news.some((n) => /opened/.test(n)), { polling: 50 }, Polling);
    } finally {
      await blocked.close();
    }
  });

  test("over plain http from a host name (no Web Locks): of three tabs opened at once one plays, and when it goes (closed or crashed) one other", async () => {
    const remote = await launch({ args: ["--host-resolver-rules=MAP goalvanta.test 127.0.0.1"] });
    try {
      const context = await remote.createBrowserContext();
      const url = `http://goalvanta.test:${new URL(origin).port}/`;
      const tabs = await Promise.all(
        [0, 1, 2].map(async (tab) => {
          const page = await context.newPage();
          // What the tab said, for a failure to tell why it did not start.
          const said = [];
          page.on("pageerror", (error) => said.push(String(error)));
          page.on("console", (message) => said.push(`${message.type()}: ${message.text()}`));
          await page.goto(url);
          await page
            .waitForFunction(() => window.fixture !== undefined, Polling)
            .catch(async (error) => {
              const loaded = await page.evaluate(() =>
                performance.getEntriesByType("resource").map((entry) => `${entry.name} ${entry.responseStatus}`),
              );
              throw new Error(
                `tab ${tab} did not start: ${error.message}; it said ${JSON.stringify(said)}, loaded ${JSON.stringify(loaded)}`,
              );
            });
          return page;
        }),
      );
      const players = async (pages) => {
        const flags = await Promise.all(pages.map((p) => p.evaluate(() => window.fixture.platform.lock.player)));
        return pages.filter((_, i) => flags[i]);
      };
      assert.equal(await tabs[0].evaluate(() => window.isSecureContext), false);
      const [player, ...more] = await players(tabs);
      assert.equal(more.length, 0, "one player");
      const rest = tabs.filter((p) => p !== player);
      await player.close();
      let next = [];
      for (let i = 0; i < 100 && next.length === 0; i++) {
        await new Promise((done) => setTimeout(done, 50));
        next = await players(rest);
      }
      assert.equal(next.length, 1, "one tab takes over");
      await new Promise((done) => setTimeout(done, 300));
      assert.equal((await players(rest)).length, 1, "and only one");
      // A player busy for a second (a slow phone compiling the core) is not taken for
      // gone by a tab opened meanwhile.
      const busy = next[0].evaluate(() => {
        for (const end = Date.now() + 1000; Date.now() < end; );
      });
      const late = await context.newPage();
      await late.goto(url);
      await late.waitForFunction(() => window.fixture !== undefined, Polling);
      await busy;
      assert.deepEqual(await players([next[0], late]), [next[0]], "a busy player keeps playing");
      await late.close();
      // A player that crashes gives nothing up and says nothing: the last tab finds it
      // gone at its next look.
      const [last] = rest.filter((p) => p !== next[0]);
      const crashed = await next[0].createCDPSession();
      // (The crashed page never answers the command: not waited for.)
      void crashed.send("Page.crash").catch(() => undefined);
      await last.waitForFunction(() => window.fixture.platform.lock.player, { polling: 100, timeout: 20_000 }, Polling);
    } finally {
      await remote.close();
    }
  });

  test("a file dropped on a second tab as the playing tab closes is opened by the tab that plays next (2 and 3 tabs)", async () => {
    const lost = [];
    for (let trial = 0; trial < 24; trial++) {
      const context = await browser.createBrowserContext();
      const tabs = [];
      for (let i = 0; i < 2 + (trial % 2); i++) tabs.push(await open(context));
      const [player, second, ...others] = tabs;
      await dropFromDisk(second, join(files, "given.gvs"));
      await new Promise((done) => setTimeout(done, trial % 11));
      await player.close();
      const survivors = [second, ...others];
      const openedBy = async () =>
        (await Promise.all(survivors.map((p) => p.evaluate(() => window.fixture.opened.length)))).reduce(
          (a, b) => a + b,
        );
      let count = 0;
      for (let i = 0; i < 80 && count === 0; i++) {
        await new Promise((done) => setTimeout(done, 50));
        count = await openedBy();
      }
      if (count === 0) lost.push(`trial ${trial}: ${tabs.length} tabs, closed ${trial % 11} ms after the drop`);
      await context.close();
    }
    assert.deepEqual(lost, []);
  });

  test("closing a tab with unsaved changes asks first; with none it closes", async () => {
    const page = await open();
    await page.evaluate(() => (window.fixture.modified = true));
    await page.click("#marker"); // a page asks only after the user has used it
    const asked = new Promise((done) =>
      page.once("dialog", async (dialog) => {
        await dialog.accept();
        done(dialog.type());
      }),
    );
    await page.close({ runBeforeUnload: true });
    assert.equal(await asked, "beforeunload");

    const calm = await open();
    await calm.click("#marker");
    let question = false;
    calm.on("dialog", (dialog) => {
      question = true;
      dialog.accept();
    });
    await calm.close({ runBeforeUnload: true });
    await new Promise((done) => setTimeout(done, 200));
    assert.equal(question, false);
  });
});

describe("offline", () => {
  test("after the first visit the page starts with no network; a new version replaces the old whole", async () => {
    const context = await browser.createBrowserContext();
    const page = await open(context);
    await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller)
        await new Promise((done) => navigator.serviceWorker.addEventListener("controllerchange", done, { once: true }));
    });
    await page.setOfflineMode(true);
    await page.reload();
    await page.waitForFunction(() => window.fixture !== undefined, Polling);
    assert.equal(await page.$eval("#marker", (e) => e.textContent), "first version");
    assert.equal(await page.$eval("#state", (e) => e.textContent), "player");
    const oldCaches = await page.evaluate(() => caches.keys());
    assert.equal(oldCaches.length, 1);

    await page.setOfflineMode(false);
    await buildSite("second version");
    await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      const changed = new Promise((done) =>
        navigator.serviceWorker.addEventListener("controllerchange", done, { once: true }),
      );
      await registration.update();
      await changed;
    });
    await page.setOfflineMode(true);
    await page.reload();
    await page.waitForFunction(() => window.fixture !== undefined, Polling);
    assert.equal(await page.$eval("#marker", (e) => e.textContent), "second version");
    const newCaches = await page.evaluate(() => caches.keys());
    assert.equal(newCaches.length, 1);
    assert.notEqual(newCaches[0], oldCaches[0]);
    await page.setOfflineMode(false);
    await context.close();
    await buildSite("first version");
  });
});

// A tab of `url` in `context` once the page's worker controls it and has settled.
async function controlledPage(context, url) {
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, Polling);
  await workerSettled(page);
  return page;
}

// Starts the page again (up to four times) until it shows `marker`: a new version's
// worker takes over at one of the next starts.
async function restartUntilShown(page, marker) {
  for (let i = 0; i < 4 && (await shown(page))[0] !== marker; i++) await restart(page);
}

// Waits until the page's worker has settled: the page's own registration is done, and no
// new worker is installing or waiting.
async function workerSettled(page) {
  await page.evaluate(async () => {
    await window.fixture.registering;
    await new Promise((done) => setTimeout(done, 300));
    for (let i = 0; i < 200; i++) {
      const registration = await navigator.serviceWorker.getRegistration();
      if (registration && !registration.installing && !registration.waiting) return;
      await new Promise((done) => setTimeout(done, 50));
    }
  });
}

// The page's marker and data.txt's, once both are there.
async function shown(page) {
  await page.waitForFunction(
    () => window.fixture !== undefined && document.getElementById("data").textContent !== "",
    Polling,
  );
  return page.evaluate(() => [
    document.getElementById("marker").textContent,
    document.getElementById("data").textContent,
  ]);
}

// A new start of the page, and the browser's own check for a new worker (which it makes
// as pages of the site are opened, here made at once).
async function restart(page) {
  await page.reload();
  await page.waitForFunction(() => window.fixture !== undefined, Polling);
  await page.evaluate(() =>
    navigator.serviceWorker
      .getRegistration()
      .then((registration) => registration?.update())
      .catch(() => undefined),
  );
  await workerSettled(page);
}

// Every file of `dir`, dated `when`.
function dateAll(dir, when) {
  for (const name of readdirSync(dir)) {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) dateAll(path, when);
    utimesSync(path, when, when);
  }
}

describe("versions", () => {
  test("a new version uploaded file by file is taken only once all its files are there: never a mix", async () => {
    const one = join(work, "one");
    const two = join(work, "two");
    const live = join(work, "live");
    await buildSite("version one", one);
    await buildSite("version two", two);
    cpSync(one, live, { recursive: true });
    const host = await serve(live);
    const context = await browser.createBrowserContext();
    try {
      const page = await controlledPage(context, host.url);
      // The upload goes through the folder in its own order: the worker and data.txt
      // (as core.js in the game's folder) first; the page starts again meanwhile.
      for (const file of ["sw.js", "data.txt"]) cpSync(join(two, file), join(live, file));
      await restart(page);
      await restart(page);
      assert.deepEqual(await shown(page), ["version one", "version one"]);
      cpSync(two, live, { recursive: true });
      await restartUntilShown(page, "version two");
      assert.deepEqual(await shown(page), ["version two", "version two"]);
      await page.setOfflineMode(true);
      await page.reload();
      assert.deepEqual(await shown(page), ["version two", "version two"]);
    } finally {
      await context.close();
      await host.closeAll();
    }
  });

  test("an older version put back takes over, though its older sw.js is answered 304", async () => {
    const older = join(work, "older");
    const newer = join(work, "newer");
    const live = join(work, "rolled");
    await buildSite("the older", older);
    dateAll(older, new Date(Date.now() - 86_400_000));
    await buildSite("the newer", newer);
    cpSync(older, live, { recursive: true, preserveTimestamps: true });
    const host = await serve(live, { conditional: true });
    const context = await browser.createBrowserContext();
    try {
      const page = await controlledPage(context, host.url);
      cpSync(newer, live, { recursive: true, preserveTimestamps: true });
      await restartUntilShown(page, "the newer");
      assert.deepEqual(await shown(page), ["the newer", "the newer"]);
      // Put back as it was: every file with its own, earlier date.
      rmSync(live, { recursive: true, force: true });
      cpSync(older, live, { recursive: true, preserveTimestamps: true });
      await restartUntilShown(page, "the older");
      assert.deepEqual(await shown(page), ["the older", "the older"]);
    } finally {
      await context.close();
      await host.closeAll();
    }
  });

  test("two copies at different paths of one site keep their own offline caches", async () => {
    const sites = join(work, "sites");
    await buildSite("copy a", join(sites, "a"));
    await buildSite("copy b", join(sites, "b"));
    writeFileSync(join(sites, "index.html"), "<!doctype html><title>two copies</title>");
    const host = await serve(sites);
    const context = await browser.createBrowserContext();
    try {
      const pages = [];
      for (const copy of ["a", "b"]) {
        pages.push(await controlledPage(context, `${host.url}${copy}/`));
      }
      host.online = false;
      for (const [page, marker] of [
        [pages[0], "copy a"],
        [pages[1], "copy b"],
      ]) {
        await page.reload();
        assert.deepEqual(await shown(page), [marker, marker]);
      }
    } finally {
      host.online = true;
      await context.close();
      await host.closeAll();
    }
  });
});
