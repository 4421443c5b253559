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
import { mkdirSync, readFileSync, rmSync, writeFileSync, cpSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { launch, root, serve, tempDir } from "./harness.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const pageDir = join(root, "web", "page");
const require = createRequire(join(pageDir, "package.json"));
const esbuild = require("esbuild");
const { buildVersion, precacheFiles } = await import(join(pageDir, "swbuild.mjs"));

const work = tempDir("goalvanta-platform-");
const site = join(work, "site");

// The fixture page, its worker and manifest, as build.mjs builds the game's folder.
async function buildSite(marker) {
  rmSync(site, { recursive: true, force: true });
  mkdirSync(site, { recursive: true });
  await esbuild.build({
    entryPoints: [join(here, "platform", "fixture.ts")],
    outfile: join(site, "fixture.js"),
    bundle: true,
    format: "esm",
    target: "es2022",
    logLevel: "warning",
  });
  writeFileSync(
    join(site, "index.html"),
    readFileSync(join(here, "platform", "fixture.html"), "utf8").replace("MARKER", marker),
  );
  cpSync(join(pageDir, "manifest.webmanifest"), join(site, "manifest.webmanifest"));
  cpSync(join(pageDir, "icons"), join(site, "icons"), { recursive: true });
  await esbuild.build({
    entryPoints: [join(pageDir, "src", "sw.ts")],
    outfile: join(site, "sw.js"),
    bundle: true,
    format: "esm",
    target: "es2022",
    logLevel: "warning",
    define: {
      __BUILD_VERSION__: JSON.stringify(buildVersion(site)),
      __PRECACHE_FILES__: JSON.stringify(precacheFiles(site)),
    },
  });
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
  await page.waitForFunction(() => window.fixture !== undefined);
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
    await page.waitForFunction(() => window.fixture !== undefined);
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
    await page.waitForFunction(() => window.fixture !== undefined);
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

  test("the file chooser gives a path to the chosen file, and null when cancelled", async () => {
    const page = await open();
    await page.evaluate(() =>
      document.getElementById("open").addEventListener("click", () => {
        window.chosen = window.fixture.platform.openFileName("");
      }),
    );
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

  test("Save As where there is no save dialog: a download under the game's name, written on save", async () => {
    const page = await open();
    const result = await page.evaluate(async () => {
      delete window.showSaveFilePicker;
      const p = window.fixture.platform;
      const downloads = [];
      HTMLAnchorElement.prototype.click = function () {
        downloads.push(this.download);
      };
      const path = await p.saveFileName("/open/7/mine.gvs");
      const before = p.storage.exists(path);
      const written = await p.storage.write(path, new Uint8Array([9, 9]));
      const bytes = Array.from(await p.storage.read(path, 10));
      return { path, before, written, downloads, bytes, after: p.storage.isFile(path) };
    });
    assert.match(result.path, /^\/save\/\d+\/mine\.gvs$/);
    assert.deepEqual(result, {
      ...result,
      before: false,
      written: true,
      downloads: ["mine.gvs"],
      bytes: [9, 9],
      after: true,
    });
    await page.close();
  });

  test("a dropped file reaches the game as a path to its bytes; the page stays", async () => {
    const page = await open();
    await dropFromDisk(page, join(files, "given.gvs"));
    await page.waitForFunction(() => window.fixture.opened.length === 1);
    const [arrived] = await opened(page);
    assert.match(arrived.path, /^\/open\/\d+\/given\.gvs$/);
    assert.deepEqual(arrived, { ...arrived, bytes: [1, 2, 3, 4, 5], isFile: true, exists: true });
    assert.equal(page.url(), origin);
    await page.close();
  });

  test("a dropped folder reaches the game as something that is no file", async () => {
    const page = await open();
    await dropFromDisk(page, join(files, "a folder.gvs"));
    await page.waitForFunction(() => window.fixture.opened.length === 1);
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
    await first.waitForFunction(() => window.fixture.opened.length === 1, { polling: 50 });
    const [arrived] = await opened(first);
    assert.match(arrived.path, /^\/open\/\d+\/given\.gvs$/);
    assert.deepEqual(arrived.bytes, [1, 2, 3, 4, 5]);
    assert.deepEqual(await opened(second), []);
    // The player, behind the second tab, asks for attention until it is looked at.
    await first.waitForFunction(() => document.title.startsWith("● "), { polling: 50 });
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
    await page.waitForFunction(() => window.fixture !== undefined);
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
    await page.waitForFunction(() => window.fixture !== undefined);
    assert.equal(await page.$eval("#marker", (e) => e.textContent), "second version");
    const newCaches = await page.evaluate(() => caches.keys());
    assert.equal(newCaches.length, 1);
    assert.notEqual(newCaches[0], oldCaches[0]);
    await page.setOfflineMode(false);
    await context.close();
    await buildSite("first version");
  });
});
