// The game's page in Chromium, driven as a player and a screen reader reach it: menus,
// tabs, grids, buttons and dialogs by their roles and accessible names.
//
//   node --test tests/web/page.test.mjs        (build/web built first: node web/page/build.mjs)
//
// To add a case: add one entry to `cases` below, { name, run: async (page, t) => … }
// (and `viewport` where the page's size matters).
// `page` is a fresh game in a browser of its own (its own slots, its own lock);
// `t.context` opens more pages in that context, `t.server` is the site's server, `t.dir` a
// scratch folder. Reuse the helpers (chooseMenu, answer, waitMessage, panel, status,
// rosterRows, …) rather than reaching into the page's code: a case should fail when the
// page stops offering what a player needs, not when its insides change.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { appendFileSync, cpSync, readFileSync, writeFileSync, mkdirSync } from "node:fs";
import { createRequire } from "node:module";
import { join } from "node:path";
import {
  SiteDataBlocked,
  answer,
  chooseMenu,
  cleanup,
  launch,
  menuItems,
  messageBox,
  openGame,
  openMenu,
  panel,
  press,
  root,
  rosterRows,
  serve,
  settled,
  siteDir,
  status,
  tempDir,
  waitMessage,
  waitStarted,
} from "./harness.mjs";

const esbuild = createRequire(join(root, "web", "page", "package.json"))("esbuild");
const { buildWorker } = await import(join(root, "web", "page", "swbuild.mjs"));

let server;
let dir;

before(async () => {
  server = await serve();
  dir = tempDir();
});

after(async () => {
  await server?.closeAll();
  cleanup(dir);
});

// --- Playing ---------------------------------------------------------------------------

async function focusRoster(page) {
  await page.focus("#roster");
}

// Plays the weakest known opponent alone (a sure win while the points last).
async function winOne(page) {
  await chooseMenu(page, "Players", "Select the poorest");
  await focusRoster(page);
  await press(page, "Enter");
}

const number = (text) => Number(String(text).replace(/[^0-9-]/g, ""));
const points = async (page) => (await panel(page))["Soccer Point"].split(" / ").map(number);
const money = async (page) => number((await panel(page)).Money);
const wins = async (page) => number((await panel(page)).Wins);
// Waits until the panel shows `text` wins (a load or a command's result).
const waitWins = (page, text, options = {}) =>
  page.waitForFunction((w) => document.querySelector("#panelrows tr:nth-child(2) td").textContent === w, options, text);

// Wins `count` matches, resting when the points run low and money allows.
async function earn(page, count) {
  for (let i = 0; i < count; i++) {
    const [p, max] = await points(page);
    if (p < max / 2 && (await money(page)) >= 50) {
      await focusRoster(page);
      await press(page, "Space");
    }
    await winOne(page);
  }
}

// Loses against the strongest known opponent (the top row when sorted by points, down).
async function loseOne(page) {
  await focusRoster(page);
  await press(page, "Home");
  await press(page, "Enter");
}

// The slot menu's items as it shows them when opened.
async function slotItems(page, menu) {
  const open = await openMenu(page, menu);
  const items = await menuItems(open);
  await page.keyboard.press("Escape");
  return items;
}

// Until the Save menu names the slot (its write is done).
async function waitSaved(page, slot) {
  for (let i = 0; i < 100; i++) {
    if ((await slotItems(page, "Save"))[slot][0] === `0${slot}savedata.sav`) return;
    await new Promise((r) => setTimeout(r, 20));
  }
  assert.fail(`slot ${slot} was not saved`);
}

async function sortMark(page) {
  return page.$$eval('#roster [role="columnheader"]', (heads) =>
    heads.map((h) => [h.textContent.trim(), h.getAttribute("aria-sort")]),
  );
}

async function clickHeader(page, name) {
  const head = await page.waitForSelector(`#roster ::-p-aria([name=${JSON.stringify(name)}][role="button"])`);
  await head.click();
  await settled(page);
}

// --- Files -----------------------------------------------------------------------------

// Save As into a file the page believes the user chose (the File System Access API's
// picker, answered without a dialog); its bytes land in window.__saved. As the browser's
// own picker, it opens only within a fresh click or key; `spends`: and uses that up.
async function fakeSavePicker(page, { spends = false } = {}) {
  await page.evaluate((spends) => {
    window.__saved = null;
    window.showSaveFilePicker = async (options) => {
      if (!navigator.userActivation.isActive)
        throw new DOMException("Must be handling a user gesture to show a file picker.", "SecurityError");
      if (spends) window.spendClick();
      return pickedFile(options);
    };
    const pickedFile = (options) => ({
      kind: "file",
      name: options?.suggestedName ?? "game.gvs",
      getFile: async () => new File([], "game.gvs"),
      createWritable: async () => {
        const parts = [];
        return {
          write: async (data) =>
            parts.push(
              new Uint8Array(
                data.buffer ? data.buffer.slice(data.byteOffset, data.byteOffset + data.byteLength) : data,
              ),
            ),
          close: async () => {
            window.__saved = parts.flatMap((p) => Array.from(p));
          },
          abort: async () => undefined,
        };
      },
    });
  }, spends);
}

// The browser's user activation as the page reads it, with what uses it up (a picker, a
// popup) modelled by `window.spendClick()`: spent until the user's next press or key.
async function spendableClicks(page) {
  await page.evaluate(() => {
    const real = Object.getOwnPropertyDescriptor(Navigator.prototype, "userActivation").get;
    let spent = false;
    window.spendClick = () => (spent = true);
    for (const type of ["pointerdown", "keydown"])
      addEventListener(type, (event) => event.isTrusted && (spent = false), true);
    Object.defineProperty(Navigator.prototype, "userActivation", {
      configurable: true,
      get() {
        const activation = real.call(this);
        return { isActive: !spent && activation.isActive, hasBeenActive: activation.hasBeenActive };
      },
    });
  });
}

// Chooses a menu item with the user's click already spent (as after a picker).
async function chooseSpent(page, menu, item) {
  const open = await openMenu(page, menu);
  await open.evaluate((menu, item) => {
    window.spendClick();
    [...menu.querySelectorAll('[role="menuitem"]')].find((i) => i.firstChild.textContent === item).click();
  }, item);
}

async function clickButton(page, name) {
  const button = await page.waitForSelector(`dialog[open] ::-p-aria([name=${JSON.stringify(name)}][role="button"])`);
  await button.click();
}

async function savedBytes(page) {
  await page.waitForFunction(() => window.__saved !== null);
  return Buffer.from(await page.evaluate(() => window.__saved));
}

// A save of a game `winsWanted` wins in, made through Save As.
async function saveFileOf(page, winsWanted) {
  await earn(page, winsWanted);
  await fakeSavePicker(page);
  await chooseMenu(page, "Game", "Save As…");
  return savedBytes(page);
}

// The page's own file chooser, as where the browser has no file picker (puppeteer can
// answer only that one). A picker of the File System Access API: fakeOpenPicker.
async function withoutOpenPicker(page) {
  await page.evaluate(() => delete window.showOpenFilePicker);
}

async function openFile(page, path) {
  await withoutOpenPicker(page);
  const [chooser] = await Promise.all([
    page.waitForFileChooser(),
    focusRoster(page).then(() => press(page, "o", ["Control"])),
  ]);
  await chooser.accept([path]);
}

async function dropFile(page, name, bytes) {
  await page.evaluate(
    (name, data) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([new Uint8Array(data)], name));
      for (const type of ["dragenter", "dragover", "drop"])
        document.body.dispatchEvent(new DragEvent(type, { dataTransfer: transfer, bubbles: true, cancelable: true }));
    },
    name,
    Array.from(bytes),
  );
}

// A folder dropped as the browser hands one over from the desktop.
async function dropFolder(page, path) {
  const session = await page.createCDPSession();
  const data = { items: [], files: [path], dragOperationsMask: 1 };
  for (const type of ["dragEnter", "dragOver", "drop"])
    await session.send("Input.dispatchDragEvent", { type, x: 600, y: 300, data });
  await session.detach();
}

// "Can not open file." naming the player's own file, as the desktop names it (never the
// page's inner path for it).
async function expectRefused(page, before, name) {
  const box = await waitMessage(page);
  assert.equal(box.caption, "Abort");
  assert.equal(box.text, `Can not open file.\n${name}`);
  assert.deepEqual(box.buttons, ["OK"]);
  await answer(page, "OK");
  assert.deepEqual(await panel(page), before, "the game is unchanged");
}

// --- The cases ---------------------------------------------------------------------------

const cases = [
  {
    name: "a new game shows the panel, the status bar and the roster; Game > New starts again",
    async run(page) {
      assert.deepEqual(await panel(page), {
        "Soccer Point": "100,000 / 100,000",
        Wins: "0",
        MaxWins: "0",
        Money: "0 $",
        Shoes: "Worst shoes (+1 Per Win)",
        Sponsor: "None",
      });
      assert.deepEqual(await status(page), ["1 Players  (0 Unknowns )", "500 / 10,000"]);
      assert.equal(await page.$eval("#roster", (g) => g.getAttribute("aria-rowcount")), "10001");
      assert.ok((await page.$$("#roster .row")).length < 80, "only the rows in view are in the page");
      const focused = (await rosterRows(page)).find(([row]) => row === 499);
      assert.deepEqual(focused, [499, "None", "1", true]);
      await winOne(page);
      assert.equal(await wins(page), 1);
      await chooseMenu(page, "Game", "New");
      assert.equal(await wins(page), 0, "Game > New asks nothing, as on the desktop");
      assert.equal(await messageBox(page), null);
    },
  },
  {
    name: "each header sorts both ways, with the desktop's marks and aria-sort",
    async run(page) {
      assert.deepEqual(await sortMark(page), [
        ["vs Result", null],
        ["▼Soccer Point", "descending"],
      ]);
      await winOne(page); // one "Won" among the "None"s, for the result sort
      const key = (text) => (text === "unknown" ? -1 : number(text));
      const results = ["None", "Won", "Drew", "Lost"];
      const steps = [
        ["Soccer Point", "ascending", (rows) => rows.map((r) => key(r[2]))],
        ["Soccer Point", "descending", (rows) => rows.map((r) => key(r[2]))],
        ["vs Result", null, (rows) => rows.map((r) => results.indexOf(r[1]))],
        ["vs Result", null, (rows) => rows.map((r) => results.indexOf(r[1]))],
      ];
      const seen = new Set();
      for (const [name, expected, keys] of steps) {
        await clickHeader(page, name);
        const marks = await sortMark(page);
        const head = marks.find(([text]) => text.endsWith(name));
        const other = marks.find(([text]) => !text.endsWith(name));
        if (expected) assert.equal(head[1], expected);
        assert.equal(other[1], null, "one column is sorted");
        assert.equal(head[0], (head[1] === "descending" ? "▼" : "▲") + name);
        seen.add(`${name} ${head[1]}`);
        // The rows in view, from the top and from the bottom, are in that order.
        for (const end of ["Home", "End"]) {
          await focusRoster(page);
          await press(page, end);
          const values = keys(await rosterRows(page));
          const sorted = [...values].sort((a, b) => (head[1] === "descending" ? b - a : a - b));
          assert.deepEqual(values, sorted, `${name} ${head[1]} at ${end}`);
        }
      }
      assert.equal(seen.size, 4, "both ways for both columns");
    },
  },
  {
    name: "extended selection by mouse and keyboard, counted in the status bar",
    async run(page) {
      await focusRoster(page);
      await press(page, "Home");
      assert.deepEqual(await status(page), ["1 Players  (0 Unknowns )", "1 / 10,000"]);
      await press(page, "ArrowDown", ["Shift"]);
      await press(page, "ArrowDown", ["Shift"]);
      assert.deepEqual(await status(page), ["3 Players  (0 Unknowns )", "3 / 10,000"]);
      const row = async (index) => page.$(`#roster .row[aria-rowindex="${index + 2}"]`);
      await page.keyboard.down("Control");
      await (await row(5)).click();
      await page.keyboard.up("Control");
      await settled(page);
      assert.equal((await status(page))[0], "4 Players  (0 Unknowns )");
      await (await row(7)).click();
      await page.keyboard.down("Shift");
      await (await row(10)).click();
      await page.keyboard.up("Shift");
      await settled(page);
      assert.deepEqual(await status(page), ["4 Players  (0 Unknowns )", "11 / 10,000"]);
      await press(page, "PageDown");
      assert.equal((await status(page))[0], "1 Players  (0 Unknowns )");
      await press(page, "End");
      assert.deepEqual(await status(page), ["1 Players  (1 Unknowns )", "10,000 / 10,000"]);
      await press(page, "a", ["Control"]);
      assert.equal((await status(page))[0], "10,000 Players  (9,500 Unknowns )");
      const selected = (await rosterRows(page)).filter((r) => r[3]).length;
      assert.ok(selected > 10, "every row in view shows its selection");
    },
  },
  {
    name: "a win, a loss and its restart, then game over and its message; Game, Rest and Buy are off",
    async run(page) {
      await winOne(page);
      assert.deepEqual(await points(page), [99_999, 100_001]);
      const won = (await rosterRows(page)).find((r) => r[3]);
      assert.equal(won[1], "Won");
      assert.equal(await page.$eval("#roster .row.focus .ri", (i) => i.dataset.r), "1");
      await loseOne(page);
      // The restart: three quarters of the maximum, no money, no wins, every result reset.
      assert.deepEqual(await points(page), [75_000, 75_000]);
      assert.equal(await wins(page), 0);
      assert.ok((await rosterRows(page)).every((r) => r[1] === "None"));
      // 75,000 × (3/4)^n falls below 2 at the 37th loss.
      for (let n = 0; n < 60 && !(await messageBox(page)); n++) await loseOne(page);
      const box = await waitMessage(page);
      assert.deepEqual(
        { caption: box.caption, text: box.text, buttons: box.buttons, role: box.role },
        { caption: "Information", text: "Too bad!!\nGame over!!", buttons: ["OK"], role: "dialog" },
      );
      await answer(page, "OK");
      const menu = await openMenu(page, "Players");
      assert.deepEqual(await menuItems(menu), [
        ["Game", false],
        ["Rest 50 $", false],
        ["Select the poorest", true],
        ["Select the next unknown", true],
      ]);
      await page.keyboard.press("Escape");
      const before = await panel(page);
      await focusRoster(page);
      await press(page, "Enter");
      assert.deepEqual(await panel(page), before, "Enter plays nothing after game over");
      await chooseMenu(page, "Game", "New");
      assert.deepEqual(await points(page), [100_000, 100_000]);
      await winOne(page);
      assert.equal(await wins(page), 1, "a new game plays again");
    },
  },
  {
    name: "rest, the shop and Buy, the weights and the settings",
    async run(page) {
      await earn(page, 16); // the 5th-rate sponsor pays from the 11th win
      const [p, max] = await points(page);
      assert.ok(p < max);
      assert.equal((await panel(page)).Sponsor, "5th-rate Corp.(10 $ Per Win)");
      const cash = await money(page);
      assert.ok(cash >= 50);
      await chooseMenu(page, "Players", "Rest 50 $");
      await settled(page);
      assert.deepEqual(await points(page), [max, max]);
      assert.equal(await money(page), cash - 50);

      await page.locator('::-p-aria([name="Shop"][role="tab"])').click();
      await page.waitForSelector("#shop .row");
      const offers = await page.$$eval("#shop .row", (rows) =>
        rows.map((r) => [...r.children].map((c) => c.textContent)),
      );
      assert.deepEqual(offers, [
        ["AutoRest", "30,000 $"],
        ["SelfJudging", "1,000 $"],
        ["Worse shoes (+5 Per Win)", "100 $"],
        ["x2 weight", "5 $"],
        ["Investigate Players", "300,000 $"],
      ]);
      // Buy by double click: the offer under the pointer.
      await (await page.$$("#shop .row"))[3].click({ count: 2 });
      await settled(page);
      assert.equal(await money(page), cash - 55);
      assert.deepEqual(await page.$$eval("#weight option", (o) => o.map((x) => x.textContent)), ["None", "x2 weight"]);
      assert.equal(await page.$eval("#shop .row:nth-child(4) .c0", (c) => c.textContent), "x4 weight");
      // Buy by Enter and by the context menu: money short, nothing changes.
      await page.focus("#shop");
      await press(page, "ArrowDown");
      await press(page, "Enter");
      assert.equal(await money(page), cash - 55, "AutoRest costs more than there is");
      await (await page.$$("#shop .row"))[1].click({ button: "right" });
      await page.locator('::-p-aria([name="Buy"][role="menuitem"])').click();
      await settled(page);
      assert.equal(await money(page), cash - 55);
      // The weight: the points shown are halved under x2.
      await page.select("#weight", "x2 weight");
      await settled(page);
      assert.deepEqual(await points(page), [Math.trunc(max / 2), Math.trunc(max / 2)]);
      await page.select("#weight", "None");
      await settled(page);
      assert.deepEqual(await points(page), [max, max]);
      // The settings' boxes are enabled once owned: earn SelfJudging's price and buy it.
      assert.equal(await page.$eval("#selfjudging", (b) => b.disabled), true);
      await page.locator('::-p-aria([name="Players"][role="tab"])').click();
      while ((await money(page)) < 1000) await earn(page, 5);
      await page.locator('::-p-aria([name="Shop"][role="tab"])').click();
      await (await page.$$("#shop .row"))[1].click({ count: 2 });
      await settled(page);
      const selfJudging = await page.$('::-p-aria([name="SelfJudging"][role="checkbox"])');
      assert.deepEqual(await selfJudging.evaluate((b) => [b.checked, b.disabled]), [true, false], "bought: on");
      await selfJudging.click();
      await settled(page);
      assert.equal(await selfJudging.evaluate((b) => b.checked), false);
      // Info: the sponsor list.
      await page.locator('::-p-aria([name="Info"][role="tab"])').click();
      assert.match(
        await page.$eval("#page-info pre", (p) => p.textContent),
        /^Sponsor List\n\n1st-rate Corp\.\n5000 Wins/,
      );
    },
  },
  {
    name: "each slot saved, its caption shown, and loaded after a reload",
    async run(page) {
      let menu = await openMenu(page, "Load");
      assert.deepEqual(
        await menuItems(menu),
        Array.from({ length: 10 }, () => ["<empty>", false]),
      );
      await page.keyboard.press("Escape");
      for (let slot = 0; slot < 10; slot++) {
        await winOne(page); // slot k holds a game of k + 1 wins
        await chooseMenu(page, "Save", slot);
        await waitSaved(page, slot);
      }
      await page.reload();
      await waitStarted(page);
      assert.equal(await wins(page), 0);
      menu = await openMenu(page, "Load");
      assert.deepEqual(
        await menuItems(menu),
        Array.from({ length: 10 }, (_, s) => [`0${s}savedata.sav`, true]),
      );
      await page.keyboard.press("Escape");
      for (const slot of [3, 0, 9, 5]) {
        await chooseMenu(page, "Load", `Slot ${slot}, 0${slot}savedata.sav`);
        await waitWins(page, String(slot + 1));
      }
      // The slot's digit chooses it while the menu is open.
      await openMenu(page, "Load");
      await page.keyboard.press("7");
      await waitWins(page, "8");
    },
  },
  {
    name: '"Rewrite save file?" each way',
    async run(page) {
      await winOne(page);
      await chooseMenu(page, "Save", 0);
      await waitSaved(page, 0);
      await winOne(page);
      await chooseMenu(page, "Save", 0);
      let box = await waitMessage(page);
      assert.deepEqual(
        { caption: box.caption, text: box.text, buttons: box.buttons, focused: box.focused, role: box.role },
        {
          caption: "Confirmation",
          text: "Rewrite save file?",
          buttons: ["OK", "Cancel"],
          focused: "Cancel",
          role: "dialog",
        },
      );
      await answer(page, "Cancel");
      await chooseMenu(page, "Load", "Slot 0, 00savedata.sav");
      await waitWins(page, "1");
      await winOne(page);
      await winOne(page);
      await chooseMenu(page, "Save", 0);
      box = await waitMessage(page);
      await page.keyboard.press("Escape"); // Escape is Cancel
      await page.waitForFunction(() => !document.querySelector("dialog[open]"));
      await chooseMenu(page, "Save", 0);
      await waitMessage(page);
      await answer(page, "OK");
      await winOne(page);
      await chooseMenu(page, "Load", "Slot 0, 00savedata.sav");
      await waitWins(page, "3");
    },
  },
  {
    name: '"It is changed. Save file?" each way, before New (Ctrl+N) and Open (Ctrl+O)',
    async run(page) {
      const file = join(dir, "changed.gvs");
      writeFileSync(file, await saveFileOf(page, 4));
      await withoutOpenPicker(page);
      await chooseMenu(page, "Game", "New");
      // Unchanged: no question.
      await focusRoster(page);
      await press(page, "n", ["Control"]);
      assert.equal(await messageBox(page), null);
      const ask = async (key) => {
        await focusRoster(page);
        await press(page, key, ["Control"]);
        const box = await waitMessage(page);
        assert.deepEqual(
          { caption: box.caption, text: box.text, buttons: box.buttons, focused: box.focused, role: box.role },
          {
            caption: "Confirmation",
            text: "It is changed. Save file?",
            buttons: ["Yes", "No", "Cancel"],
            focused: "Yes",
            role: "dialog",
          },
        );
      };
      await winOne(page);
      for (const key of ["n", "o"]) {
        await ask(key);
        await answer(page, "Cancel");
        assert.equal(await wins(page), 1, "Cancel changes nothing");
        await ask(key);
        await page.keyboard.press("Escape");
        await page.waitForFunction(() => !document.querySelector("dialog[open]"));
        assert.equal(await wins(page), 1, "Escape is Cancel");
      }
      // No: New goes ahead unsaved.
      await ask("n");
      await answer(page, "No");
      assert.equal(await wins(page), 0);
      // No: Open goes to the file chooser.
      await winOne(page);
      await ask("o");
      let [chooser] = await Promise.all([page.waitForFileChooser(), answer(page, "No")]);
      await chooser.accept([file]);
      await waitWins(page, "4");
      // Yes: the game is saved first (a game loaded from a file is saved to it, no dialog).
      await winOne(page);
      await fakeSavePicker(page);
      await ask("n");
      await answer(page, "Yes");
      await waitWins(page, "0");
      // Yes on a game never saved: the save dialog, then the chooser (cancelled: the game stays).
      await winOne(page);
      await winOne(page);
      await fakeSavePicker(page);
      await ask("o");
      [chooser] = await Promise.all([page.waitForFileChooser(), answer(page, "Yes")]);
      const saved = await savedBytes(page);
      await chooser.cancel();
      await settled(page);
      assert.equal(await wins(page), 2);
      await dropFile(page, "saved.gvs", saved);
      await waitWins(page, "2");
      // Saved: nothing to ask now.
      await focusRoster(page);
      await press(page, "n", ["Control"]);
      assert.equal(await messageBox(page), null);
      assert.equal(await wins(page), 0);
    },
  },
  {
    name: "open a saved file, drop one, and refuse truncated, oversized and garbage files and a folder",
    async run(page) {
      const good = await saveFileOf(page, 3);
      assert.equal(good.length > 1000, true);
      writeFileSync(join(dir, "three.gvs"), good);
      writeFileSync(join(dir, "truncated.gvs"), good.subarray(0, good.length - 1));
      writeFileSync(join(dir, "garbage.gvs"), Buffer.from("this is no saved game\n".repeat(100)));
      writeFileSync(join(dir, "huge.gvs"), Buffer.alloc(6 * 1024 * 1024, 0x5a));
      mkdirSync(join(dir, "folder.gvs"), { recursive: true });
      await chooseMenu(page, "Game", "New");
      assert.equal(await wins(page), 0);

      await openFile(page, join(dir, "three.gvs"));
      // A game never saved and unchanged is opened without a question.
      await waitWins(page, "3");
      await winOne(page);
      await dropFile(page, "three.gvs", good);
      await waitWins(page, "3");

      await winOne(page);
      const before = await panel(page);
      for (const name of ["truncated.gvs", "garbage.gvs", "huge.gvs"]) {
        await dropFile(page, name, readFileSync(join(dir, name)));
        await expectRefused(page, before, name);
      }
      await openFileAnswering(page, join(dir, "truncated.gvs"));
      await expectRefused(page, before, "truncated.gvs");
      await dropFolder(page, join(dir, "folder.gvs"));
      await expectRefused(page, before, "folder.gvs");
      // Behind a valid save, whatever follows is not read, as on the desktop.
      await dropFile(page, "long.gvs", Buffer.concat([good, Buffer.alloc(3 * 1024 * 1024, 1)]));
      await waitWins(page, "3");
      assert.deepEqual(page.errors, []);
    },
  },
  {
    name: "a full storage on a slot save says so, keeps the old slot, and the game plays on",
    async run(page) {
      await winOne(page);
      await chooseMenu(page, "Save", 2);
      await waitSaved(page, 2);
      // From now on IndexedDB refuses every write as a full disk does.
      await page.evaluate(() => {
        IDBObjectStore.prototype.put = function () {
          throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
        };
      });
      await winOne(page);
      await chooseMenu(page, "Save", 2);
      await waitMessage(page);
      await answer(page, "OK"); // "Rewrite save file?"
      const box = await waitMessage(page);
      assert.equal(box.caption, "Abort");
      assert.match(box.text, /^Can not save file\.\n02savedata\.sav\n\n.*storage.*full/s);
      await answer(page, "OK");
      await chooseMenu(page, "Save", 5);
      await waitMessage(page);
      await answer(page, "OK");
      assert.equal(await wins(page), 2);
      await winOne(page);
      assert.equal(await wins(page), 3, "the game plays on");
      const menu = await openMenu(page, "Load");
      const items = await menuItems(menu);
      assert.deepEqual(items[5], ["<empty>", false], "a failed first save makes no slot");
      await page.keyboard.press("Escape");
      await page.reload();
      await waitStarted(page);
      assert.equal(page.unloadQuestions, 1, "leaving the unsaved game asked first");
      await chooseMenu(page, "Load", "Slot 2, 02savedata.sav");
      await waitWins(page, "1");
    },
  },
  {
    name: "a second tab says the game is open elsewhere and hands a dropped file to the playing tab",
    async run(page, t) {
      const good = await saveFileOf(page, 2);
      await chooseMenu(page, "Game", "New");
      const second = await t.context.newPage();
      await second.goto(t.server.url);
      await second.waitForFunction(() => !document.getElementById("elsewhere").hidden);
      // The game's frame, and in place of the game what can be done here.
      const notice = await second.$eval("#elsewhere", (e) => ({
        title: e.querySelector("h1").textContent,
        text: e.textContent,
        button: e.querySelector("button").textContent,
        menubar: !!document.querySelector('[role="menubar"]').offsetParent,
      }));
      assert.equal(notice.title, "Goalvanta is open in another tab");
      assert.match(notice.text, /Game > Open…, or drop its file on this page/);
      assert.match(notice.text, /Close the other tab, and this one takes the game over/);
      assert.deepEqual([notice.button, notice.menubar], ["Open…", true]);
      await dropFile(second, "two.gvs", good);
      // The playing tab is in the background now, where no frames are drawn: polled.
      await waitWins(page, "2", { polling: 50 });
      await second.waitForFunction(
        () => document.getElementById("elsewhere-news").textContent === "The playing tab opened “two.gvs”.",
        { polling: 50 },
      );
      assert.equal(await second.$("#roster .row:not([hidden])"), null, "the second tab plays nothing");
      // The playing tab closes: the second one plays now.
      await page.close();
      await waitStarted(second);
      assert.equal(await second.$eval("#elsewhere", (e) => e.hidden), true);
    },
  },
  {
    // The script tests/wasm/ByteExactTest.cpp plays in the desktop's build, here played
    // by the page's own menus, headers and keys: the same game saves the same bytes.
    name: "a game played in the page saves the desktop's bytes for the same game",
    async run(page) {
      const start = JSON.stringify(await panel(page));
      await dropFile(page, "played.sav", readFileSync(join(root, "fuzz/corpus/savefile/valid-played.sav")));
      // The drop opens once the page is idle: wait for the panel to show the file's game.
      for (let tries = 0; JSON.stringify(await panel(page)) === start && tries < 100; tries++)
        await new Promise((done) => setTimeout(done, 50));
      assert.notEqual(JSON.stringify(await panel(page)), start);
      await clickHeader(page, "Soccer Point");
      for (let i = 0; i < 40; i++) await winOne(page);
      await chooseMenu(page, "Players", "Rest 50 $");
      await clickHeader(page, "vs Result");
      await clickHeader(page, "vs Result");
      await fakeSavePicker(page);
      await chooseMenu(page, "Game", "Save As…");
      assert.deepEqual(await savedBytes(page), readFileSync(join(root, "tests/wasm/expected/scripted.sav")));
    },
  },
  {
    name: "after the first visit a reload with the network off still starts and plays",
    async run(page, t) {
      await page.evaluate(() => navigator.serviceWorker.ready);
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null || true);
      await page.reload();
      await waitStarted(page);
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
      t.server.online = false;
      try {
        await page.reload();
        await waitStarted(page);
        await winOne(page);
        assert.equal(await wins(page), 1);
      } finally {
        t.server.online = true;
      }
    },
  },
  {
    name: "the keyboard alone: F10 and the arrows in the menu bar, a slot's digit, the context menu's key",
    async run(page) {
      await focusRoster(page);
      await press(page, "F10");
      assert.equal(await page.evaluate(() => document.activeElement.textContent), "Game");
      await press(page, "ArrowRight");
      await press(page, "ArrowRight");
      await press(page, "ArrowDown"); // the Save menu opens on its first slot
      assert.deepEqual(
        await page.evaluate(() => [
          document.activeElement.getAttribute("role"),
          document.activeElement.closest('[role="menu"]')?.getAttribute("aria-label"),
        ]),
        ["menuitem", "Save"],
      );
      await press(page, "3");
      await waitSaved(page, 3);
      assert.equal(
        await page.evaluate(() => document.activeElement.id),
        "roster",
        "the keyboard is back on the roster",
      );
      // Shift+F10: the roster's menu at the focused row; Enter on Game plays.
      await press(page, "F10", ["Shift"]);
      assert.equal(await page.evaluate(() => document.activeElement.textContent), "Game");
      await press(page, "Enter");
      assert.equal(await wins(page), 1);
      await press(page, "ContextMenu");
      await press(page, "ArrowDown");
      await press(page, "Escape");
      assert.equal(await page.$('[role="menu"]:not([hidden])'), null);
      assert.equal(await page.evaluate(() => document.activeElement.id), "roster");
    },
  },
  {
    // What Orca proves by ear (tests/accessibility/orca_page_test.py), checked here where
    // a screen reader learns it: the element the keyboard is on and its name.
    name: "what a screen reader is told: each row the keyboard reaches, the header's keys, the shop's offer",
    async run(page) {
      // The element that has the keyboard for a reader, and the name it hears.
      const reader = (selector) =>
        page.$eval(selector, (grid) => {
          const id = grid.getAttribute("aria-activedescendant");
          const el = id ? document.getElementById(id) : null;
          return el ? [id, el.getAttribute("aria-label") ?? el.textContent] : null;
        });
      // Readers hear of the roster's row a moment after the page has loaded.
      await page.waitForSelector("#roster[aria-activedescendant]");
      assert.deepEqual((await reader("#roster"))[1], "vs Result None, Soccer Point 1, row 500 of 10,000");
      await focusRoster(page);
      // Every move lands on another element, the view scrolled or not (End, then up).
      const heard = [];
      for (const key of ["ArrowDown", "ArrowDown", "End", "ArrowUp", "ArrowUp"]) {
        await press(page, key);
        heard.push(await reader("#roster"));
      }
      assert.deepEqual(
        heard.map(([, name]) => name),
        [
          "vs Result None, Soccer Point unknown, row 501 of 10,000",
          "vs Result None, Soccer Point unknown, row 502 of 10,000",
          "vs Result None, Soccer Point unknown, row 10,000 of 10,000",
          "vs Result None, Soccer Point unknown, row 9,999 of 10,000",
          "vs Result None, Soccer Point unknown, row 9,998 of 10,000",
        ],
      );
      heard.slice(1).forEach(([id], i) => assert.notEqual(id, heard[i][0], `move ${i + 2} kept the element`));
      assert.equal(
        await page.$$eval("#roster [aria-label]", (rows) => rows.length),
        1,
        "only the focused row is named",
      );

      // The header: one Tab stop, Left and Right between the two, Down back to the rows.
      await press(page, "Tab");
      const focused = () => page.evaluate(() => document.activeElement.textContent.replace(/[\u25B2\u25BC]/, ""));
      assert.equal(await focused(), "vs Result");
      await press(page, "ArrowRight");
      assert.equal(await focused(), "Soccer Point");
      await press(page, "ArrowRight"); // the last header: it stays
      assert.equal(await focused(), "Soccer Point");
      await press(page, "Enter"); // sorts, and plays nothing
      assert.deepEqual((await sortMark(page))[1], ["\u25B2Soccer Point", "ascending"]);
      assert.equal(await wins(page), 0);
      await press(page, " ");
      assert.deepEqual((await sortMark(page))[1], ["\u25BCSoccer Point", "descending"]);
      await press(page, "ArrowDown");
      assert.equal(await page.evaluate(() => document.activeElement.id), "roster");

      // The shop: the keyboard arrives on the first offer; after a purchase it stays on
      // that row, on the same element, which now shows the next offer.
      await chooseMenu(page, "Players", "Select the poorest");
      await focusRoster(page);
      for (let i = 0; i < 12; i++) {
        await press(page, "ArrowUp", ["Shift"]);
      }
      await press(page, "Enter"); // 13 wins; the sponsor pays from the next
      await press(page, "ArrowUp");
      await press(page, "Enter");
      await page.locator('::-p-aria([name="Shop"][role="tab"])').click();
      await page.focus("#shop");
      assert.deepEqual(await reader("#shop"), ["shop-row-0", "AutoRest30,000 $"]);
      for (let i = 0; i < 3; i++) await press(page, "ArrowDown");
      const [row, offer] = await reader("#shop");
      assert.equal(offer, "x2 weight5 $");
      await press(page, "Enter");
      assert.deepEqual(await reader("#shop"), [row, "x4 weight50 $"]);
    },
  },
  {
    // The layout holds still while the game starts: a panel that grew as it filled
    // once shrank the roster under the row just scrolled into view.
    name: "on a phone the focused opponent is in view from the start",
    viewport: { width: 360, height: 800 },
    async run(page) {
      const [row, grid] = await page.evaluate(() => {
        const grid = document.querySelector("#roster");
        const row = grid.querySelector(".row.focus");
        const box = (e) => e.getBoundingClientRect().toJSON();
        return [box(row), box(grid)];
      });
      assert.ok(row.top >= grid.top && row.bottom <= grid.bottom, JSON.stringify({ row, grid }));
    },
  },
  {
    name: "a finger: a tap selects, a double tap plays",
    async run(page) {
      await page.setViewport({ width: 360, height: 740, hasTouch: true, isMobile: true });
      await settled(page);
      const row = async (index) => {
        const box = await (await page.$(`#roster .row[aria-rowindex="${index + 2}"]`)).boundingBox();
        return [box.x + box.width / 2, box.y + box.height / 2];
      };
      const [x, y] = await row(498); // the known opponent with 9 points, above the focused one
      await page.touchscreen.tap(x, y);
      await settled(page);
      assert.deepEqual(await status(page), ["1 Players  (0 Unknowns )", "499 / 10,000"]);
      await new Promise((r) => setTimeout(r, 500)); // apart: two single taps
      await page.touchscreen.tap(x, y);
      await settled(page);
      assert.equal(await wins(page), 0, "a single tap plays nothing");
      await page.touchscreen.tap(x, y);
      await settled(page);
      assert.equal(await wins(page), 1, "a double tap plays");
    },
  },
  {
    name: "the About box and its OK; Escape closes it",
    async run(page) {
      await chooseMenu(page, "Help", "About");
      const box = await waitMessage(page);
      assert.equal(box.caption, "Goalvanta About");
      assert.deepEqual(box.buttons, ["OK"]);
      assert.match(await page.$eval("dialog[open]", (d) => d.textContent), /Goalvanta {2}Version 1\.00/);
      await page.keyboard.press("Escape");
      await page.waitForFunction(() => !document.querySelector("dialog[open]"));
      await winOne(page);
      assert.equal(await wins(page), 1);
    },
  },
  {
    name: "a chooser wanted once the click is spent: the page's own box asks for a fresh one (Open…, Save…, Cancel)",
    async run(page) {
      const file = join(dir, "fresh-click.gvs");
      writeFileSync(file, await saveFileOf(page, 3));
      await withoutOpenPicker(page);
      await chooseMenu(page, "Game", "New");
      const asked = async (text, go) => {
        const box = await waitMessage(page);
        assert.deepEqual(
          { caption: box.caption, buttons: box.buttons, focused: box.focused },
          { caption: text, buttons: [go, "Cancel"], focused: go },
        );
      };
      // "It is changed. Save file?" Yes on a game never saved: the save picker uses the
      // click up, and the file chooser waits for Open….
      await spendableClicks(page);
      await winOne(page);
      await fakeSavePicker(page, { spends: true });
      await focusRoster(page);
      await press(page, "o", ["Control"]);
      await waitMessage(page);
      await answer(page, "Yes");
      await savedBytes(page);
      await asked("Choose the file to open.", "Open…");
      const [chooser] = await Promise.all([page.waitForFileChooser(), clickButton(page, "Open…")]);
      await chooser.accept([file]);
      await waitWins(page, "3");
      // Cancel (and Escape) choose nothing: the game stays, and no message follows.
      await chooseSpent(page, "Game", "Open…");
      await asked("Choose the file to open.", "Open…");
      await clickButton(page, "Cancel");
      await page.waitForFunction(() => !document.querySelector("dialog[open]"));
      await page.evaluate(() => (window.__saved = null));
      await chooseSpent(page, "Game", "Save As…");
      await asked("Choose where to save the game.", "Save…");
      await page.keyboard.press("Escape");
      await page.waitForFunction(() => !document.querySelector("dialog[open]"));
      await settled(page);
      assert.equal(await page.evaluate(() => window.__saved), null, "nothing saved");
      assert.equal(await wins(page), 3);
      // Save… opens the picker, and the game is saved as by Save As with a fresh click.
      await chooseSpent(page, "Game", "Save As…");
      await asked("Choose where to save the game.", "Save…");
      await clickButton(page, "Save…");
      const spent = await savedBytes(page);
      await fakeSavePicker(page);
      await chooseMenu(page, "Game", "Save As…");
      assert.deepEqual(spent, await savedBytes(page));
      assert.deepEqual(spent, readFileSync(file));
    },
  },
  {
    name: "site data blocked (the browser's setting): the game plays; the slots say why; files open and save",
    launch: { preferences: SiteDataBlocked },
    async run(page) {
      await winOne(page);
      const menu = await openMenu(page, "Save");
      const items = await menuItems(menu);
      assert.deepEqual(items.at(-1), ["No slots: this browser keeps no data for this page", false]);
      await page.keyboard.press("Escape");
      await chooseMenu(page, "Save", 3);
      const box = await waitMessage(page);
      assert.equal(box.caption, "Abort");
      assert.match(box.text, /^Can not save file\.\n03savedata\.sav\n\n.*site data blocked/s);
      await answer(page, "OK");
      const saved = await saveFileOf(page, 1);
      await chooseMenu(page, "Game", "New");
      await dropFile(page, "kept.gvs", saved);
      await waitWins(page, "2");
    },
  },
  {
    name: "over plain http from a host name: of two tabs opened at once one plays; the other takes over, and asks before it saves over the slot",
    launch: { args: ["--host-resolver-rules=MAP goalvanta.test 127.0.0.1"] },
    start: false,
    async run(_, t) {
      const url = `http://goalvanta.test:${new URL(t.server.url).port}/`;
      const tabs = await Promise.all(
        [0, 1].map(async () => {
          const tab = await t.context.newPage();
          tab.on("dialog", (dialog) => void dialog.accept());
          await tab.goto(url);
          return tab;
        }),
      );
      const state = (tab) =>
        tab.waitForFunction(
          () =>
            !document.getElementById("elsewhere").hidden
              ? "elsewhere"
              : document.querySelectorAll("#roster .row:not([hidden])").length > 0 && "player",
          { polling: 50 },
        );
      const states = await Promise.all(tabs.map(async (tab) => (await state(tab)).jsonValue()));
      assert.deepEqual([...states].sort(), ["elsewhere", "player"], "exactly one plays");
      const player = tabs[states.indexOf("player")];
      const other = tabs[states.indexOf("elsewhere")];
      await player.bringToFront();
      await winOne(player);
      await chooseMenu(player, "Save", 3);
      await waitSaved(player, 3);
      await player.close();
      await waitStarted(other);
      await chooseMenu(other, "Save", 3);
      const box = await waitMessage(other);
      assert.equal(box.text, "Rewrite save file?");
      await answer(other, "Cancel");
      await chooseMenu(other, "Load", "Slot 3, 03savedata.sav");
      await waitWins(other, "1");
    },
  },
  {
    name: "opened from a file: a sentence says how to serve the folder",
    start: false,
    async run(_, t) {
      const page = await t.context.newPage();
      await page.goto(`file://${siteDir}/index.html`);
      const notice = await page.waitForSelector("#cannot-start", { visible: true, timeout: 5000 });
      const text = await notice.evaluate((e) => e.textContent.replace(/\s+/g, " "));
      assert.match(text, /opened from a file/);
      assert.match(text, /\.\/dev\.sh web serve/);
      assert.match(text, /any static server will do/);
      assert.equal(await page.$('[role="menubar"]', { visible: true }).then((e) => e?.isVisible()), false);
    },
  },
  {
    name: "a game only offered as a download is not counted saved: the page says so, and leaving asks first",
    async run(page) {
      const cdp = await page.createCDPSession();
      await cdp.send("Browser.setDownloadBehavior", { behavior: "deny" });
      await page.evaluate(() => delete window.showSaveFilePicker);
      await winOne(page);
      await chooseMenu(page, "Game", "Save As…");
      const box = await waitMessage(page);
      assert.equal(box.caption, "Abort");
      assert.match(
        box.text,
        /^Can not save file\.\ngoalvanta\.gvs\n\n.*only offer the game as a download.*still counts as unsaved/s,
      );
      await answer(page, "OK");
      await page.click("#roster"); // a page asks only after the user has used it
      const asked = new Promise((done) => page.once("dialog", (dialog) => done(dialog.type())));
      await page.close({ runBeforeUnload: true });
      assert.equal(await asked, "beforeunload");
    },
  },
  {
    name: "a file opened through the browser's picker: Ctrl+S writes back to it, not to a new download",
    async run(page) {
      const game = await saveFileOf(page, 2);
      await chooseMenu(page, "Game", "New");
      await page.evaluate((bytes) => {
        window.__opened = { bytes, writes: 0 };
        window.__downloads = 0;
        HTMLAnchorElement.prototype.click = () => window.__downloads++;
        window.showOpenFilePicker = async () => [
          {
            kind: "file",
            name: "mine.gvs",
            getFile: async () => new File([new Uint8Array(window.__opened.bytes)], "mine.gvs"),
            queryPermission: async () => "prompt",
            requestPermission: async () => "granted",
            createWritable: async () => {
              const parts = [];
              return {
                write: async (data) => parts.push(...new Uint8Array(data.buffer ?? data)),
                close: async () => ((window.__opened.bytes = parts), window.__opened.writes++),
                abort: async () => undefined,
              };
            },
          },
        ];
      }, Array.from(game));
      await focusRoster(page);
      await press(page, "o", ["Control"]);
      await waitWins(page, "2");
      await winOne(page);
      await press(page, "s", ["Control"]);
      await page.waitForFunction(() => window.__opened.writes === 1);
      assert.equal(await page.evaluate(() => window.__downloads), 0, "no copy in Downloads");
      assert.equal(await messageBox(page), null);
      // Saved: Ctrl+N asks nothing, and the file holds the game of three wins.
      await press(page, "n", ["Control"]);
      assert.equal(await messageBox(page), null);
      await dropFile(page, "mine.gvs", await page.evaluate(() => window.__opened.bytes));
      await waitWins(page, "3");
    },
  },
  {
    name: "files handed over while the playing tab's box is open: those beyond what it can hold are told of, none vanish",
    async run(page, t) {
      const good = await saveFileOf(page, 1);
      await chooseMenu(page, "Game", "New");
      await chooseMenu(page, "Help", "About"); // a box: files wait until it closes
      await waitMessage(page);
      const second = await t.context.newPage();
      await second.goto(t.server.url);
      await second.waitForFunction(() => !document.getElementById("elsewhere").hidden);
      await second.evaluate(() => {
        window.__news = [];
        const line = document.getElementById("elsewhere-news");
        // Every sentence shown, however many come in one task.
        new MutationObserver((records) => {
          for (const record of records) for (const node of record.addedNodes) window.__news.push(node.textContent);
        }).observe(line, { childList: true });
      });
      for (let i = 0; i < 70; i++) await dropFile(second, `file${i}.gvs`, good);
      const said = (pattern) =>
        second.evaluate((p) => window.__news.filter((n) => new RegExp(p).test(n)).length, pattern);
      await second.waitForFunction(() => window.__news.filter((n) => /too many files/.test(n)).length === 6, {
        polling: 50,
      });
      await page.bringToFront();
      await page.keyboard.press("Escape"); // the About box closes; the 64 open in turn
      await second.waitForFunction(() => window.__news.filter((n) => /^The playing tab opened/.test(n)).length === 64, {
        polling: 50,
        timeout: 60_000,
      });
      assert.equal(await said("too many files"), 6);
      await waitWins(page, "1");
    },
  },
  {
    name: "the help page is the browser's: slots in the browser, files, one tab, offline",
    async run(page) {
      await page.goto(new URL("help.html", page.url()).href);
      const text = await page.$eval("body", (b) => b.textContent.replace(/\s+/g, " "));
      for (const words of ["kept by this browser", "Open…", "drop", "One game per browser", "Offline and installing"])
        assert.ok(text.includes(words), words);
      for (const desktop of ["OpenAppFolder", "*.txt", "command line", "beside the program"])
        assert.ok(!text.includes(desktop), desktop);
    },
  },
  {
    name: "a new version copied over the old one file by file (sw.js and core.js first) is never served as a mix",
    start: false,
    async run(_, t) {
      const [one, two, live] = ["one", "two", "live"].map((name) => join(t.dir, `upload-${name}`));
      cpSync(siteDir, one, { recursive: true });
      cpSync(siteDir, two, { recursive: true });
      for (const file of ["index.html", "app.js", "core.js"])
        appendFileSync(join(two, file), file.endsWith(".html") ? "<!-- version two -->\n" : "\n// version two\n");
      await buildWorker(esbuild.build, two);
      cpSync(one, live, { recursive: true });
      const host = await serve(live);
      try {
        const page = await openGame(t.browser, host.url, { context: t.context });
        await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
        // Which version each of the page's three files is, as the page is served them now.
        const versions = () =>
          page.evaluate(() =>
            Promise.all(
              ["index.html", "app.js", "core.js"].map(async (file) =>
                (await (await fetch(file)).text()).includes("version two") ? 2 : 1,
              ),
            ),
          );
        // A start of the page, then the browser's own look for a new worker, settled.
        const restart = async () => {
          await page.reload();
          await waitStarted(page);
          await page.evaluate(async () => {
            const registration = await navigator.serviceWorker.getRegistration();
            await registration?.update().catch(() => undefined);
            await new Promise((done) => setTimeout(done, 300));
            for (let i = 0; i < 200 && (registration?.installing || registration?.waiting); i++)
              await new Promise((done) => setTimeout(done, 50));
          });
        };
        // The upload in the order cp -r and scp -r go: sw.js and core.js first.
        for (const file of ["sw.js", "core.js"]) cpSync(join(two, file), join(live, file));
        await restart();
        await restart();
        assert.deepEqual(await versions(), [1, 1, 1], "the old version, whole, while the upload runs");
        cpSync(two, live, { recursive: true });
        for (let i = 0; i < 4 && (await versions()).join() !== "2,2,2"; i++) await restart();
        assert.deepEqual(await versions(), [2, 2, 2], "the new version, whole, once it is all there");
        await winOne(page);
        assert.equal(await wins(page), 1);
      } finally {
        await host.closeAll();
      }
    },
  },
];

// Ctrl+O on a changed game: "No" to the question, then the file.
async function openFileAnswering(page, path) {
  await withoutOpenPicker(page);
  await focusRoster(page);
  await press(page, "o", ["Control"]);
  await waitMessage(page);
  const [chooser] = await Promise.all([page.waitForFileChooser(), answer(page, "No")]);
  await chooser.accept([path]);
}

describe("the game's page in Chromium", () => {
  for (const c of cases) {
    // A browser of its own for each case: one browser's thirteenth context, after the
    // second-tab and service-worker cases, was refused by Chromium ("Session with given id
    // not found"), so a case's outcome depended on how many ran before it.
    // `launch`: the browser's own options (a profile's settings, switches); `start: false`:
    // the case opens its pages itself (`page` is then null).
    test(c.name, async () => {
      const browser = await launch(c.launch);
      try {
        const context = c.launch ? browser.defaultBrowserContext() : await browser.createBrowserContext();
        const page = c.start === false ? null : await openGame(browser, server.url, { context, viewport: c.viewport });
        await c.run(page, { context, server, dir, browser });
      } finally {
        await browser.close();
      }
    });
  }
});
