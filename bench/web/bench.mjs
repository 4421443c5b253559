// The browser edition's benchmark: build/web in Debian's headless Chromium on this
// machine, driven as a user drives it, beside the core's own wasm timings in the same
// page. Prints tab-separated rows for bench/web.sh's table:
//   start  <run ms>                         page start to the first roster rows painted (cold profile)
//   mark   <run ms>                         the page's own mark for those rows (goalvanta-first-rows)
//   bytes  <file> <bytes> <gzip bytes>      each file loaded before play
//   cmd    <name> <median ms> <max ms> <frames> <core name>   key or click to the painted frame
//   scroll <keys> <median ms> <max ms> <frames over 16.7 ms>
//   core   <name> <median ms>               the core alone (corebench.ts)
//
//   node bench/web/bench.mjs [--dir build/web] [--runs 9] [--throttle N] [--languages de-DE,de]
//
// --throttle N slows the page's processor down N times (the DevTools protocol's
// Emulation.setCPUThrottlingRate, as Lighthouse's mobile run does): only the cold
// starts and the commands are run, and their rows are named start@N, mark@N and
// cmd@N.
//
// --languages: the browser's languages (navigator.languages): the cold starts and the
// bytes before play of a page that speaks another language than English (its catalog
// is fetched then), and nothing more.
import { existsSync, readFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { createRequire } from "node:module";
import { gzipSync } from "node:zlib";
import { launch, root, serve, speaks } from "../../tests/web/harness.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(join(root, "web", "page", "package.json"));
const esbuild = require("esbuild");

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at === -1 ? fallback : process.argv[at + 1];
}
const dir = resolve(option("--dir", join(root, "build", "web")));
const startRuns = Number(option("--runs", "9"));
const commandRuns = Number(option("--command-runs", "15"));
const throttle = Number(option("--throttle", "1"));
const tag = (kind) => (throttle > 1 ? `${kind}@${throttle}` : kind);
const languages = (option("--languages", "") ?? "").split(",").filter(Boolean);
const say = (text) => process.stderr.write(text + "\n");
const out = (...fields) => process.stdout.write(fields.join("\t") + "\n");

if (!existsSync(join(dir, "index.html"))) {
  say(`bench.mjs: ${dir} has no index.html: build it first (./dev.sh web)`);
  process.exit(1);
}

// --- The page tests' static server, logging what the page asks for; their Chromium ------

const requests = [];
const server = await serve(dir, { onRequest: (file) => requests.push({ file, at: Date.now() }) });
const origin = server.url;

const browsers = [];
async function open() {
  const browser = await launch({ viewport: { width: 1280, height: 800 } });
  browsers.push(browser);
  return browser;
}
// A new tab, its processor slowed down as --throttle asks before anything loads in it.
async function newPage(browser) {
  const page = await browser.newPage();
  if (languages.length) await speaks(page, languages);
  if (throttle > 1) {
    const session = await page.target().createCDPSession();
    await session.send("Emulation.setCPUThrottlingRate", { rate: throttle });
  }
  return page;
}

// --- What runs in the page ----------------------------------------------------------------

// Installed before the page's own scripts. `firstRows`: when the first frame with roster
// rows in it was painted (a task after that frame's animation callbacks runs once the
// frame is committed). `arm()` starts a measurement: the first key or click after it is
// its start; it ends with the painted frame after which nothing changed in the page for
// `quiet` frames and no slot write is pending; `frames` counts the frames that changed
// what is shown.
function probe() {
  const bench = (window.__bench = { firstRows: null, writes: 0, lastWrite: 0 });
  const rowsShown = () => {
    const row = document.querySelector('#roster .body [role="row"]');
    return !!row && !!row.textContent && row.textContent.trim() !== "";
  };
  const watch = () =>
    requestAnimationFrame(() => {
      if (rowsShown()) setTimeout(() => (bench.firstRows = performance.now()), 0);
      else watch();
    });
  watch();
  // Slot writes end after their frame: a save is done when its transaction is.
  const put = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function (...args) {
    const request = put.apply(this, args);
    bench.writes++;
    const done = () => {
      bench.writes--;
      bench.lastWrite = performance.now();
    };
    this.transaction.addEventListener("complete", done);
    this.transaction.addEventListener("abort", done);
    return request;
  };
  let start = null;
  let startOn = null;
  for (const type of ["keydown", "pointerdown", "mousedown", "click", "dblclick"])
    addEventListener(
      type,
      (event) => {
        if (!bench.armed || start !== null) return;
        if (startOn && (event.type !== startOn.type || (startOn.key && event.key !== startOn.key))) return;
        start = event.timeStamp;
      },
      true,
    );
  // `from`: the event that starts the command, where the user's gesture has several
  // (the second click of a double click, Enter after Ctrl+A); else the first of them.
  bench.arm = (from = null, quiet = 5) => {
    start = null;
    startOn = from;
    bench.armed = true;
    let dirty = false;
    // Changes the user can see: a page that is hidden (the roster behind the Shop tab)
    // may bring itself up to date later without keeping the command from its frame.
    const shown = (node) => {
      const el = node.nodeType === 1 ? node : node.parentElement;
      return !!el && el.isConnected && !el.closest("[hidden]");
    };
    const changes = (bench.changes = []);
    const describe = (node) => {
      const el = node.nodeType === 1 ? node : node.parentElement;
      return (el.id || el.getAttribute("role") || el.className || el.tagName) + (node.nodeType === 1 ? "" : " text");
    };
    const observer = new MutationObserver((records) => {
      for (const record of records) {
        if (!shown(record.target)) continue;
        dirty = true;
        if (changes.length < 200)
          changes.push(
            `+${(performance.now() - (start ?? 0)).toFixed(1)} ms ${record.type} ${record.attributeName ?? ""} ${describe(record.target)}`,
          );
      }
    });
    observer.observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
    bench.result = new Promise((resolve) => {
      let last = null;
      let calm = 0;
      let frames = 0;
      const frame = () => {
        const changed = dirty;
        dirty = false;
        setTimeout(() => {
          const painted = performance.now();
          if (start !== null && changed) {
            last = painted;
            frames++;
            calm = 0;
          } else if (start !== null) calm++;
          if (start !== null && calm >= quiet && bench.writes === 0) {
            observer.disconnect();
            bench.armed = false;
            const end = Math.max(last ?? painted, bench.lastWrite > start ? bench.lastWrite : 0);
            resolve({ ms: end - start, frames });
          } else requestAnimationFrame(frame);
        }, 0);
      };
      requestAnimationFrame(frame);
    });
  };
  // One key's way to the screen: the first painted frame after it.
  bench.armKey = () => {
    bench.keyResult = new Promise((resolve) => {
      const key = (event) => {
        const start = event.timeStamp;
        removeEventListener("keydown", key, true);
        requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - start), 0));
      };
      addEventListener("keydown", key, true);
    });
  };
}

// --- Driving the page as a user -------------------------------------------------------------

async function center(page, find, ...args) {
  const box = await page.waitForFunction(
    (source, ...a) => {
      const el = new Function(`return (${source})`)()(...a);
      if (!el || el.hidden) return null;
      const r = el.getBoundingClientRect();
      return r.width > 0 ? { x: r.x + r.width / 2, y: r.y + r.height / 2 } : null;
    },
    { timeout: 10000 },
    find.toString(),
    ...args,
  );
  return box.jsonValue();
}
// The element of `selector` whose accessible text (its aria-hidden parts left out) is `text`.
const byText = (selector, text) =>
  [...document.querySelectorAll(selector)].find((el) => {
    if (el.offsetParent === null) return false;
    const copy = el.cloneNode(true);
    copy.querySelectorAll('[aria-hidden="true"]').forEach((hidden) => hidden.remove());
    return copy.textContent.trim() === text;
  });

async function click(page, selector, text, options) {
  const at = await center(page, byText, selector, text);
  await page.mouse.click(at.x, at.y, options);
}
const openMenu = (page, name) => click(page, '[role="menubar"] [role="menuitem"]', name);
const menuItem = (page, name) => click(page, '[role="menu"]:not([hidden]) [role="menuitem"]', name);
const answer = (page, name) => click(page, "dialog[open] button", name);
async function settleAll(page) {
  // Whatever a box left open is answered as the desktop benchmark answers: OK.
  for (let i = 0; i < 3; i++) {
    const open = await page.evaluate(() => !!document.querySelector("dialog[open]"));
    if (!open) return;
    await page.evaluate(() => {
      const box = document.querySelector("dialog[open]");
      const ok = [...box.querySelectorAll("button")].find((b) => /^(OK|Ok|Yes)$/.test(b.textContent.trim()));
      ok?.click();
    });
    await new Promise((done) => setTimeout(done, 50));
  }
}
const quietly = () => new Promise((done) => setTimeout(done, 30));

// The median and the largest of `runs` measurements of `act` (each after `setup`).
async function measure(page, name, coreName, setup, act, { keepBox = false, from = null } = {}) {
  const runs = commandRuns;
  const times = [];
  let frames = 0;
  for (let i = -2; i < runs; i++) {
    await settleAll(page);
    await setup();
    if (!keepBox) await settleAll(page);
    await quietly();
    await page.evaluate((from) => window.__bench.arm(from), from);
    await act();
    const result = await page.evaluate(() => window.__bench.result);
    if (i >= 0) {
      times.push(result.ms);
      frames = Math.max(frames, result.frames);
    }
    await settleAll(page);
  }
  times.sort((a, b) => a - b);
  out(tag("cmd"), name, times[Math.floor(times.length / 2)].toFixed(3), times.at(-1).toFixed(3), frames, coreName);
  say(`  ${name}: ${times[Math.floor(times.length / 2)].toFixed(2)} ms`);
  // GOALVANTA_BENCH_CHANGES=1: what the last run changed on the screen, and when.
  if (process.env.GOALVANTA_BENCH_CHANGES)
    for (const change of await page.evaluate(() => window.__bench.changes)) say(`    ${change}`);
}

try {
  // --- Cold starts ------------------------------------------------------------------------
  say(`cold starts (${startRuns}, a fresh profile each${throttle > 1 ? `, processor ${throttle}x slower` : ""})`);
  for (let run = 0; run < startRuns; run++) {
    const browser = await open();
    const page = await newPage(browser);
    await page.evaluateOnNewDocument(probe);
    requests.length = 0;
    const asked = Date.now();
    await page.goto(origin, { waitUntil: "domcontentloaded" });
    await page.waitForFunction(() => window.__bench.firstRows !== null, { timeout: 20000, polling: 5 });
    const figures = await page.evaluate(() => ({
      firstRows: window.__bench.firstRows,
      mark: performance.getEntriesByName("goalvanta-first-rows")[0]?.startTime ?? -1,
    }));
    out(tag("start"), figures.firstRows.toFixed(3));
    out(tag("mark"), figures.mark.toFixed(3));
    if (run === 0 && throttle === 1) {
      // Everything asked for before the rows were painted (the page, its code, the core,
      // the styles, the icon, the manifest), each as a server would send it gzipped.
      const until = asked + figures.firstRows;
      const seen = new Set();
      for (const { file, at } of requests) {
        if (at > until || seen.has(file) || file === "help.html") continue;
        seen.add(file);
        const bytes = readFileSync(join(dir, file));
        out("bytes", file, bytes.length, gzipSync(bytes, { level: 9 }).length);
      }
    }
    await browser.close();
  }

  // The commands find the page's menus and buttons by their English names: in another
  // language only the starts and the bytes are measured.
  if (languages.length === 0) {
    // --- Commands ---------------------------------------------------------------------------
    say("commands");
    const browser = await open();
    const page = await newPage(browser);
    await page.evaluateOnNewDocument(probe);
    await page.goto(origin);
    await page.waitForFunction(() => window.__bench.firstRows !== null, { timeout: 20000 });
    const none = async () => {};
    const roster = '#roster .body [role="row"]';
    const focusRoster = async () => {
      await page.evaluate(() => document.getElementById("roster").focus());
    };
    const playersTab = () => click(page, '[role="tab"]', "Players");
    const shopTab = () => click(page, '[role="tab"]', "Shop");

    // The n-th item of the open menu (the slot menus: slot n).
    const nthItem = async (n) => {
      const at = await center(
        page,
        (i) => document.querySelectorAll('[role="menu"]:not([hidden]) [role="menuitem"]')[i],
        n,
      );
      await page.mouse.click(at.x, at.y);
    };
    const saveSlot = async (slot) => {
      await openMenu(page, "Save");
      await nthItem(slot);
      await settleAll(page);
    };
    const loadSlot = async (slot) => {
      await openMenu(page, "Load");
      await nthItem(slot);
      await settleAll(page);
    };
    // The states the desktop's benchmark sets up in the game's memory, here as saved games
    // in the slots (a new game's bytes with the main player's or the opponents' fields
    // changed), loaded from the Load menu before each run: 2 a new game, 3 a champion to
    // win every match, 4 tired with money to rest, 5 rich with no weights, 6 every
    // opponent hidden and money for the investigation.
    await openMenu(page, "Game");
    await menuItem(page, "New");
    await settleAll(page);
    await saveSlot(2);
    const fresh = Buffer.from(
      await page.evaluate(
        () =>
          new Promise((resolve, reject) => {
            const open = indexedDB.open("goalvanta");
            open.onerror = () => reject(open.error);
            open.onsuccess = () => {
              const get = open.result.transaction("slots").objectStore("slots").get("/slots/02savedata.sav");
              get.onsuccess = () => resolve(Array.from(get.result));
              get.onerror = () => reject(get.error);
            };
          }),
      ),
    );
    const Me = 126; // the header's length: the main player's record follows
    const Opponents = Me + 27;
    const variant = (change) => {
      const bytes = Buffer.from(fresh);
      change(bytes);
      return Array.from(bytes);
    };
    const MaxPointCap = 2000000001;
    const slots = {
      "/slots/03savedata.sav": variant((b) => {
        b.writeInt32LE(MaxPointCap, Me + 0);
        b.writeInt32LE(MaxPointCap, Me + 4);
        b.writeInt32LE(1000000000, Me + 8);
        b[Me + 12] |= 1; // AutoRest owned
        b[Me + 13] |= 1; // and on
        b[Me + 16] = 0; // no weight
      }),
      "/slots/04savedata.sav": variant((b) => {
        b.writeInt32LE(1, Me + 4);
        b.writeInt32LE(1000, Me + 8);
      }),
      "/slots/05savedata.sav": variant((b) => {
        b.writeInt32LE(1000000, Me + 8);
        b[Me + 16] = 0;
        b.writeUInt16LE(1, Me + 17); // "None" only
      }),
      "/slots/06savedata.sav": variant((b) => {
        b.writeInt32LE(MaxPointCap, Me + 0);
        b.writeInt32LE(1000000, Me + 8);
        for (let at = Opponents; at + 6 <= b.length; at += 6) b[at + 4] = 1;
      }),
    };
    await page.evaluate(
      (slots) =>
        new Promise((resolve, reject) => {
          const open = indexedDB.open("goalvanta");
          open.onsuccess = () => {
            const tx = open.result.transaction("slots", "readwrite");
            for (const [key, bytes] of Object.entries(slots)) tx.objectStore("slots").put(new Uint8Array(bytes), key);
            tx.oncomplete = () => resolve();
            tx.onerror = () => reject(tx.error);
          };
        }),
      slots,
    );
    // The page reads the slots as it starts.
    await page.reload();
    await page.waitForFunction(() => window.__bench.firstRows !== null, { timeout: 20000 });

    await measure(
      page,
      "new game (Game > New)",
      "new game",
      () => openMenu(page, "Game"),
      () => menuItem(page, "New"),
    );
    await measure(page, "header click: vs Result", "header: vs Result", none, () =>
      click(page, '[role="columnheader"] button', "vs Result"),
    );
    await measure(page, "header click: Soccer Point", "header: Soccer Point", none, () =>
      click(page, '[role="columnheader"] button', "Soccer Point"),
    );
    await measure(
      page,
      "Select the poorest",
      "select the poorest",
      () => openMenu(page, "Players"),
      () => menuItem(page, "Select the poorest"),
    );
    await measure(
      page,
      "Select the next unknown",
      "select the next unknown",
      async () => {
        await loadSlot(6);
        await openMenu(page, "Players");
      },
      () => menuItem(page, "Select the next unknown"),
    );
    await measure(
      page,
      "Space (rest)",
      "rest",
      async () => {
        await loadSlot(4);
        await playersTab();
        await focusRoster();
      },
      () => page.keyboard.press("Space"),
    );
    await measure(
      page,
      "click on the Shop tab",
      "shop shown",
      async () => {
        await playersTab();
      },
      () => shopTab(),
    );
    const shopRows = async () =>
      page.$$eval('#shop [role="row"]', (rows) => rows.map((r) => r.textContent.trim()).filter((t) => t));
    await loadSlot(5);
    await shopTab();
    const offers = await shopRows();
    say(`  the shop offers: ${offers.join(" | ")}`);
    const buyRow = async (pattern, how) => {
      const index = (await shopRows()).findIndex((t) => pattern.test(t));
      if (index < 0) return false;
      const at = await center(
        page,
        (i) => [...document.querySelectorAll('#shop [role="row"]')].filter((r) => r.textContent.trim())[i],
        index,
      );
      if (how === "enter") {
        await page.mouse.click(at.x, at.y);
        return true;
      }
      return at;
    };
    if (await buyRow(/x2 weight/, "enter")) {
      await measure(
        page,
        "Enter on a shop row (buy x2 weight)",
        "buy x2 weight",
        async () => {
          await loadSlot(5);
          await shopTab();
          await buyRow(/x2 weight/, "enter");
        },
        () => page.keyboard.press("Enter"),
      );
    } else out(tag("cmd"), "Enter on a shop row (buy x2 weight)", "-1", "-1", 0, "buy x2 weight");
    await loadSlot(6);
    await shopTab();
    const investigation = (await shopRows()).some((t) => /nvestigat/.test(t));
    if (investigation) {
      let at;
      await measure(
        page,
        "double click on a shop row (investigate)",
        "investigate",
        async () => {
          await loadSlot(6);
          await shopTab();
          at = await buyRow(/nvestigat/, "point");
        },
        () => page.mouse.click(at.x, at.y, { count: 2 }),
        { from: { type: "dblclick" } },
      );
    } else out(tag("cmd"), "double click on a shop row (investigate)", "-1", "-1", 0, "investigate");
    const selectAll = async () => {
      await page.keyboard.down("Control");
      await page.keyboard.press("a");
      await page.keyboard.up("Control");
    };
    await measure(
      page,
      "Ctrl+A (all 10000 selected)",
      "select all",
      async () => {
        await loadSlot(3);
        await playersTab();
        await focusRoster();
        // One row selected: a load keeps the selection the last run left.
        await page.keyboard.press("Home");
      },
      selectAll,
    );
    await measure(
      page,
      "Enter after Ctrl+A (10000 wins)",
      "select all, play",
      async () => {
        await loadSlot(3);
        await playersTab();
        await focusRoster();
        await selectAll();
      },
      () => page.keyboard.press("Enter"),
      { from: { type: "keydown", key: "Enter" } },
    );
    await measure(
      page,
      "load a slot",
      "load a slot",
      () => openMenu(page, "Load"),
      () => nthItem(2),
    );
    // The desktop's figure runs from the menu item through its box's Ok; here the two
    // are timed apart (the box is answered by a click that the benchmark sends).
    await measure(
      page,
      "save to a slot: the item, to the question painted",
      "save to a slot (rewrite, Ok)",
      () => openMenu(page, "Save"),
      () => nthItem(2),
    );
    await measure(
      page,
      "save to a slot: Ok, to the slot written and painted",
      "save to a slot (rewrite, Ok)",
      async () => {
        await openMenu(page, "Save");
        await nthItem(2);
        await page.waitForSelector("dialog[open]");
      },
      () => answer(page, "OK"),
      { keepBox: true },
    );

    // Scrolling and the core alone: the page's own work, not the processor's speed.
    if (throttle === 1) {
      // --- Scrolling --------------------------------------------------------------------------
      say("scrolling the roster by PageDown");
      await loadSlot(2);
      await playersTab();
      await focusRoster();
      await page.keyboard.press("Home");
      await quietly();
      const scrolled = [];
      for (let i = 0; i < 2000; i++) {
        await page.evaluate(() => window.__bench.armKey());
        await page.keyboard.press("PageDown");
        scrolled.push(await page.evaluate(() => window.__bench.keyResult));

        if (i % 20 === 19) {
          const atEnd = await page.evaluate(() => {
            const grid = document.getElementById("roster");
            return grid.scrollTop + grid.clientHeight >= grid.scrollHeight - 2;
          });
          if (atEnd) break;
        }
      }
      const reachedEnd = await page.evaluate(() => {
        const rows = [...document.querySelectorAll('#roster .body [role="row"]')];
        return rows.some((r) => r.getAttribute("aria-rowindex") === String(10001));
      });
      scrolled.sort((a, b) => a - b);
      out(
        "scroll",
        scrolled.length,
        scrolled[Math.floor(scrolled.length / 2)].toFixed(3),
        scrolled.at(-1).toFixed(3),
        scrolled.filter((t) => t > 16.7).length,
        reachedEnd ? 1 : 0,
      );

      // --- The core alone, in the same page -----------------------------------------------------
      say("the core alone");
      const bundle = await esbuild.build({
        entryPoints: [join(here, "corebench.ts")],
        bundle: true,
        format: "esm",
        target: "es2022",
        write: false,
        logLevel: "warning",
      });
      await page.addScriptTag({ content: bundle.outputFiles[0].text, type: "module" });
      await page.waitForFunction(() => typeof window.goalvantaCoreBench === "function");
      const core = await page.evaluate((runs, slots) => window.goalvantaCoreBench(runs, slots), 51, {
        ...slots,
        "/slots/02savedata.sav": Array.from(fresh),
      });
      for (const [name, ms] of Object.entries(core)) out("core", name, ms.toFixed(4));
    }
    await browser.close();
  }
} finally {
  // A run that failed leaves no browser or profile behind either.
  for (const browser of browsers) if (browser.connected) await browser.close();
  await server.closeAll();
}
