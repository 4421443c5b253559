// The page in other languages, seen through the pseudo-locales that po/pseudo-locale.py
// makes from the catalogs' template: en_XA (every text accented, [bracketed] and 40 %
// longer) and ar_XB (the same, written right to left). A text that comes from no catalog
// shows as plain English there, a text its control cuts shows cut, and ar_XB shows
// whether the page mirrors.
//
//   node --test tests/web/locale.test.mjs   (GOALVANTA_WEB_DIR: a folder built by
//                                            build.mjs --pseudo-locales)
//
// The main paths (a match, a purchase, a slot saved and loaded, a question, the save's
// bytes) are played in each language of MainPathLanguages: a language of po/LINGUAS is
// one more entry there.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { cpSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import {
  SiteDataBlocked,
  cleanup,
  tempDir,
  launch,
  openGame,
  root,
  serve,
  settled,
  siteDir,
  speaks,
  waitStarted,
} from "./harness.mjs";

const MainPathLanguages = ["de", "ar", "en_XA", "ar_XB"];
const Pseudo = ["en_XA", "ar_XB"];
const Linguas = readFileSync(join(root, "po", "LINGUAS"), "utf8")
  .split("\n")
  .map((line) => line.replace(/#.*/, "").trim())
  .filter(Boolean);
const tag = (language) => language.replace(/_/g, "-");

let server;
let browser;

before(async () => {
  server = await serve();
  browser = await launch();
});

after(async () => {
  await browser?.close();
  await server?.closeAll();
});

// A fresh game whose browser wants `language` (or the list `languages`).
async function game(language, { width = 1280, languages = [tag(language)] } = {}) {
  return openGame(browser, server.url, { languages, viewport: { width, height: width < 500 ? 760 : 720 } });
}

// --- Reaching the page without its words: by places and ids ------------------------------

const Menus = ["game", "load", "save", "players", "help"];

async function openMenu(page, menu) {
  await page.click(`#menubar [data-menu="${menu}"]`);
  return page.waitForSelector('.menu:not([hidden]) [role="menuitem"]');
}

async function chooseItem(page, menu, index) {
  await openMenu(page, menu);
  const items = await page.$$('.menu:not([hidden]) [role="menuitem"]');
  await items[index].click();
  await settled(page);
}

async function closeMenus(page) {
  await page.keyboard.press("Escape");
  await page.waitForFunction(() => !document.querySelector(".menu:not([hidden])"));
}

const Players = { poorest: 2 };

async function winOne(page) {
  await chooseItem(page, "players", Players.poorest);
  await page.focus("#roster");
  await page.keyboard.press("Enter");
  await settled(page);
}

// The panel's values as numbers, whatever the digits' separator (its six rows in order).
async function panelNumbers(page) {
  const values = await page.$$eval("#panelrows td", (cells) => cells.map((c) => c.textContent));
  const number = (text) => Number(text.replace(/[^0-9/]/g, "").split("/")[0]);
  return { points: values[0], wins: number(values[1]), money: number(values[3]) };
}

async function openBox(page) {
  await page.waitForSelector("dialog[open]");
  return page.$eval("dialog[open]", (box) => ({
    caption: box.querySelector("h2")?.textContent ?? "",
    text: box.querySelector("#message-text")?.textContent ?? "",
    buttons: [...box.querySelectorAll("button")].map((b) => [b.value, b.textContent]),
    focused: document.activeElement.value ?? null,
  }));
}

async function answer(page, value) {
  await page.click(`dialog[open] button[value="${value}"]`);
  await page.waitForFunction(() => !document.querySelector("dialog[open]"));
  await settled(page);
}

// Until the Save menu shows the slot's file name (its write is done).
async function waitSaved(page, slot) {
  for (let i = 0; i < 100; i++) {
    await openMenu(page, "save");
    const caption = await page.$$eval(
      '.menu:not([hidden]) [role="menuitem"]',
      (items, slot) => items[slot].firstChild.textContent,
      slot,
    );
    await closeMenus(page);
    if (caption.includes(`0${slot}savedata.sav`)) return;
    await new Promise((r) => setTimeout(r, 20));
  }
  assert.fail(`slot ${slot} was not saved`);
}

// --- What a pseudo-locale shows --------------------------------------------------------------

// Every text of the page that a player sees or a screen reader is told (text, accessible
// names, titles, the weight box's options, the document's title) that no catalog gave:
// plain English, outside the pseudo-locale's brackets. What legitimately stays as it is:
// numbers and signs, the slots' file names, the About box's addresses, and the languages'
// own names in the language box (each marked with its `lang`).
function plainEnglish(page) {
  return page.evaluate(() => {
    const legit = [/^\d\dsavedata\.sav$/, /^https?:\/\/\S+$/, /^\S+@\S+\.\S+$/];
    const english = (text) => {
      let rest = text;
      while (/\[[^[\]]*\]/.test(rest)) rest = rest.replace(/\[[^[\]]*\]/g, " ");
      return rest
        .split(/\s+/)
        .filter((word) => !legit.some((pattern) => pattern.test(word)))
        .some((word) => /[A-Za-z]{2,}/.test(word));
    };
    const found = [];
    const shown = (el) => el.getClientRects().length > 0 && !el.closest("[lang]:not(html)");
    const check = (text, where) => {
      if (text && english(text)) found.push(`${where}: ${JSON.stringify(text)}`);
    };
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let node; (node = walker.nextNode()); ) {
      const el = node.parentElement;
      if (el && !el.closest("script, style, template, select") && shown(el)) check(node.data, el.tagName);
    }
    for (const el of document.body.querySelectorAll("*")) {
      if (!shown(el)) continue;
      for (const name of ["aria-label", "title", "alt", "placeholder"]) check(el.getAttribute(name), `@${name}`);
      if (el instanceof HTMLSelectElement) for (const option of el.options) check(option.text, "option");
    }
    check(document.title, "title");
    return found;
  });
}

// Every text the page shows that its box cuts off, or that lies outside the window
// sideways: measured as laid out, so a text drawn cut with an ellipsis counts as cut.
// What scrolls (the roster's rows below the view, a long menu) is not cut.
function clipped(page) {
  return page.evaluate(() => {
    const found = [];
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    const scrolls = (value) => value === "auto" || value === "scroll";
    for (let node; (node = walker.nextNode()); ) {
      const el = node.parentElement;
      if (!node.data.trim() || !el || el.closest(".spoken-only, script, style, template, select")) continue;
      if (el.getClientRects().length === 0 || getComputedStyle(el).visibility === "hidden") continue;
      const range = document.createRange();
      range.selectNodeContents(node);
      const name = JSON.stringify(node.data.trim().slice(0, 50));
      for (const rect of range.getClientRects()) {
        if (rect.width === 0) continue;
        if (rect.left < -0.5 || rect.right > innerWidth + 0.5) {
          found.push(`${name} is outside the window`);
          break;
        }
        let x = true;
        let y = true;
        for (let box = el; box && box !== document.documentElement && (x || y); box = box.parentElement) {
          const style = getComputedStyle(box);
          const outer = box.getBoundingClientRect();
          const left = outer.left + box.clientLeft;
          const top = outer.top + box.clientTop;
          const where = `${box.tagName.toLowerCase()}${box.id ? "#" + box.id : ""}.${box.className}`;
          if (x && style.overflowX !== "visible" && (rect.left < left - 1 || rect.right > left + box.clientWidth + 1))
            found.push(`${name} is cut by ${where} sideways`);
          if (
            y &&
            style.overflowY !== "visible" &&
            !scrolls(style.overflowY) &&
            (rect.top < top - 1 || rect.bottom > top + box.clientHeight + 1)
          )
            found.push(`${name} is cut by ${where}`);
          if (scrolls(style.overflowX)) x = false;
          if (scrolls(style.overflowY)) y = false;
        }
      }
    }
    // The weight box shows each weight's name whole.
    const select = document.getElementById("weight");
    if (select.getClientRects().length) {
      const context = document.createElement("canvas").getContext("2d");
      const style = getComputedStyle(select);
      context.font = `${style.fontStyle} ${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
      for (const option of select.options)
        if (context.measureText(option.text).width + 24 > select.clientWidth)
          found.push(`the weight box cuts ${JSON.stringify(option.text)}`);
    }
    return found;
  });
}

// What `looks` find in each state of the page: the Players, Shop and Info pages, every
// menu of the bar and the two context menus, the About box, the language box and a
// question; by look, by the state where each finding was first seen.
async function everyState(page, looks) {
  const seen = Object.fromEntries(Object.keys(looks).map((name) => [name, {}]));
  const told = new Set();
  const at = async (state) => {
    for (const [name, look] of Object.entries(looks)) {
      const found = (await look(page)).filter((finding) => !told.has(finding));
      for (const finding of found) told.add(finding);
      if (found.length) seen[name][state] = found;
    }
  };
  await at("the Players page");
  for (const menu of Menus) {
    await openMenu(page, menu);
    await at(`the ${menu} menu`);
    await closeMenus(page);
  }
  const row = await page.$("#roster .row.focus");
  await row.click({ button: "right" });
  await page.waitForSelector(".menu:not([hidden])");
  await at("the roster's context menu");
  await closeMenus(page);
  await page.click("#tab-shop");
  await page.waitForSelector("#shop .row");
  await at("the Shop page");
  await (await page.$("#shop .row")).click({ button: "right" });
  await page.waitForSelector(".menu:not([hidden])");
  await at("the shop's context menu");
  await closeMenus(page);
  await page.click("#tab-info");
  await at("the Info page");
  await page.click("#tab-players");
  await chooseItem(page, "help", 1); // About
  await page.waitForSelector("dialog[open]");
  await at("the About box");
  await page.keyboard.press("Escape");
  await chooseItem(page, "help", 2); // Language…
  await page.waitForSelector("dialog[open]");
  await at("the language box");
  await page.keyboard.press("Escape");
  await chooseItem(page, "save", 0);
  await waitSaved(page, 0);
  await at("the Save menu's slot");
  await chooseItem(page, "save", 0);
  await openBox(page);
  await at("the question before a slot is rewritten");
  await answer(page, "cancel");
  return seen;
}

describe("the page in the pseudo-locales", () => {
  for (const language of Pseudo)
    for (const width of [1280, 360])
      test(`${language} at ${width} pixels: every text from a catalog, none cut`, async () => {
        const page = await game(language, { width });
        try {
          assert.equal(await page.evaluate(() => document.documentElement.lang), tag(language));
          // Laid out once, in the language, before the first rows: the focused opponent,
          // scrolled into view then, is still in view (a panel that grew as the game
          // filled it would have pushed it out).
          const [row, grid] = await page.evaluate(() =>
            [".row.focus", ""].map((s) => document.querySelector(`#roster ${s}`).getBoundingClientRect().toJSON()),
          );
          assert.ok(row.top >= grid.top && row.bottom <= grid.bottom, JSON.stringify({ row, grid }));
          await winOne(page); // a result, points and money that are not the first game's
          assert.deepEqual(await everyState(page, { plainEnglish, clipped }), { plainEnglish: {}, clipped: {} });
          assert.deepEqual(page.errors, []);
        } finally {
          await page.browserContext().close();
        }
      });

  test("ar_XB mirrors the page; a pair of numbers and the money read as in English", async () => {
    const page = await game("ar_XB");
    try {
      await winOne(page);
      const layout = await page.evaluate(() => {
        const box = (selector) => document.querySelector(selector).getBoundingClientRect();
        // Where each part of a cell's text stands, left to right.
        const parts = (selector, pattern) => {
          const cell = document.querySelector(selector);
          const text = cell.firstChild;
          return [...text.data.matchAll(pattern)].map((match) => {
            const range = document.createRange();
            range.setStart(text, match.index);
            range.setEnd(text, match.index + match[0].length);
            return [match[0], Math.round(range.getBoundingClientRect().left)];
          });
        };
        return {
          dir: document.documentElement.dir,
          panel: box(".panel").left,
          pages: box(".pages").left,
          game: box('#menubar [data-menu="game"]').left,
          help: box('#menubar [data-menu="help"]').left,
          name: box("#panel-row-0 th").left,
          value: box("#panel-row-0 td").left,
          points: parts("#panel-row-0 td", /[0-9,]+/g),
          money: parts("#panel-row-3 td", /[0-9,]+|\$/g),
        };
      });
      assert.equal(layout.dir, "rtl");
      assert.ok(layout.panel > layout.pages, "the panel on the right, the pages on its left");
      assert.ok(layout.game > layout.help, "the menu bar from the right");
      assert.ok(layout.name > layout.value, "a row's name on the right, its value on the left");
      // "99,999 / 100,001" left to right, not "100,001 / 99,999".
      const points = layout.points.sort((a, b) => a[1] - b[1]).map(([text]) => text);
      assert.deepEqual(points, ["99,999", "100,001"]);
      // Reading from the right: the sum, then "$", as "10 $" reads in English.
      const money = layout.money.sort((a, b) => b[1] - a[1]).map(([text]) => text);
      assert.deepEqual(money, ["0", "$"]);
      // The roster still answers the keyboard and the mouse: a row below, clicked, played.
      const rows = await page.$$("#roster .row:not([hidden])");
      await rows[rows.length - 3].click();
      await settled(page);
      const [selected] = await page.$$eval("#roster .row[aria-selected=true]", (r) => r.map((x) => x.textContent));
      assert.ok(selected, "a click selects");
    } finally {
      await page.browserContext().close();
    }
  });
});

describe("the page's language", () => {
  test("follows the browser's languages, as the desktop matches them", async () => {
    const cases = [
      [["ar-XB", "en"], "ar-XB", "rtl"],
      [["fr-FR", "en-XA"], "fr", null],
      [["xx", "en-XA"], "en-XA", null], // the first with a catalog
      [["en-US", "ar-XB"], "en", null], // English first: English
      [["xx"], "en", null], // no catalog for it
    ];
    for (const [languages, lang, dir] of cases) {
      const context = await browser.createBrowserContext();
      try {
        const page = await context.newPage();
        await speaks(page, languages);
        // Whether the page's English words were unseen while it loaded.
        await page.evaluateOnNewDocument(() =>
          document.addEventListener("DOMContentLoaded", () => {
            window.unseenAtLoad = document.documentElement.classList.contains("translating");
          }),
        );
        await page.goto(server.url);
        await waitStarted(page);
        const seen = await page.evaluate(() => [
          document.documentElement.lang,
          document.documentElement.getAttribute("dir"),
          document.querySelector('#menubar [data-menu="game"]').textContent,
          document.querySelector('link[rel="manifest"]').getAttribute("href"),
          window.unseenAtLoad,
          document.documentElement.classList.contains("translating"),
        ]);
        const english = lang === "en";
        assert.deepEqual(seen.slice(0, 2), [lang, dir], languages.join());
        assert.equal(seen[2] === "Game", english, seen[2]);
        assert.equal(seen[3], english ? "manifest.webmanifest" : `manifest.${lang.replace("-", "_")}.webmanifest`);
        assert.deepEqual(seen.slice(4), [!english, false], "unseen until in the language, then shown");
      } finally {
        await context.close();
      }
    }
  });

  test("opened from a file, the page says how to serve it in the browser's language", async () => {
    const context = await browser.createBrowserContext();
    try {
      const page = await context.newPage();
      await speaks(page, ["ar-XB"]);
      await page.goto(`file://${siteDir}/index.html`);
      const notice = await page.waitForSelector("#cannot-start", { visible: true, timeout: 5000 });
      const seen = await notice.evaluate((n) => ({
        lang: n.lang,
        dir: n.dir,
        title: n.querySelector("h1").textContent,
        text: n.querySelector(".from-file-only").textContent,
        code: [...n.querySelectorAll("code")].map((c) => c.textContent),
        shown: [...n.children].filter((c) => c.getClientRects().length).length,
      }));
      assert.deepEqual([seen.lang, seen.dir], ["ar-XB", "rtl"]);
      assert.match(seen.title, /^\u200f\[.*\]\u200f$/);
      assert.match(seen.text, /^\u200f\[.*http:\/\/127\.0\.0\.1:8080.*\]\u200f$/s);
      assert.deepEqual(seen.code, ["./dev.sh web serve", "python3 -m http.server"]);
      assert.equal(seen.shown, 2, "the title and the sentence for a page opened from a file");
    } finally {
      await context.close();
    }
  });

  test("numbers grouped as the language groups them: German, French, English", async () => {
    // The folder with two more catalogs, look-alikes under German's and French's names.
    const dir = tempDir();
    try {
      cpSync(siteDir, dir, { recursive: true });
      for (const language of ["de", "fr"]) {
        const po = execFileSync("python3", [
          join(root, "po/pseudo-locale.py"),
          join(root, "po/goalvanta.pot"),
          language,
        ]);
        execFileSync("msgfmt", ["-o", join(dir, "locale", `${language}.mo`), "-"], { input: po });
      }
      const index = join(dir, "index.html");
      writeFileSync(index, readFileSync(index, "utf8").replace(/data-languages="/, 'data-languages="de fr '));
      const host = await serve(dir);
      try {
        for (const [languages, group] of [
          [["de-DE"], "."],
          [["fr-FR"], "\u202f"],
          [["en-GB"], ","],
        ]) {
          const page = await openGame(browser, host.url, { languages });
          try {
            const [points, position] = await page.evaluate(() => [
              document.querySelector("#panel-row-0 td").textContent,
              document.getElementById("status1").textContent,
            ]);
            assert.equal(points, `100${group}000 / 100${group}000`, languages[0]);
            assert.equal(position, `500 / 10${group}000`, languages[0]);
          } finally {
            await page.browserContext().close();
          }
        }
      } finally {
        await host.closeAll();
      }
    } finally {
      cleanup(dir);
    }
  });

  // The language box: English and each catalog by its own name, the one in use chosen.
  async function chooseLanguage(page, language) {
    await chooseItem(page, "help", 2); // Language…
    await page.waitForSelector("dialog#language[open]");
    const listed = await page.$$eval("#language input", (inputs) =>
      inputs.map((i) => [i.value, i.parentElement.lang, i.checked]),
    );
    await page.click(`#language input[value="${language}"]`);
    await page.click("#language button.default");
    await page.waitForFunction(() => !document.querySelector("dialog[open]"));
    await settled(page);
    return listed;
  }

  const state = (page) =>
    page.evaluate(() => [
      document.documentElement.lang,
      document.querySelector("#tab-shop").textContent,
      document.querySelector("#panel-row-1 th").textContent,
    ]);

  test("chosen in Help > Language…, everything redrawn in it, and kept across a reload", async () => {
    const page = await game("", { languages: ["en-US"] });
    try {
      await winOne(page);
      await page.click("#tab-shop");
      await page.waitForSelector("#shop .row");
      const listed = await chooseLanguage(page, "ar_XB");
      // English first, then the languages in po/LINGUAS's order, then the pseudo-locales.
      assert.deepEqual(listed, [
        ["", "en", true],
        ...[...Linguas, ...Pseudo].map((language) => [language, tag(language), false]),
      ]);
      const [lang, shop, wins] = await state(page);
      assert.deepEqual([lang, /^\u200f?\[/.test(shop), /^\u200f?\[/.test(wins)], ["ar-XB", true, true]);
      // The shop, roster, status bar and headers redrawn, in the game played so far.
      const drawn = await page.evaluate(() => [
        document.querySelector("#shop .row .c0").textContent,
        document.querySelector("#roster .row.focus .c0").textContent,
        document.getElementById("status0").textContent,
        document.querySelector("#roster .head .c1 .cap").textContent,
        document.querySelector("#panel-row-1 td").textContent,
      ]);
      for (const text of drawn.slice(0, 4)) assert.match(text, /^\u200f?\[/, text);
      assert.equal(drawn[4], "1", "the game goes on: one win");
      await page.reload();
      await waitStarted(page);
      assert.equal((await state(page))[0], "ar-XB", "kept with the page's settings");
      await chooseLanguage(page, "");
      assert.deepEqual(await state(page), ["en", "Shop", "Wins"]);
      assert.equal(await page.evaluate(() => document.documentElement.getAttribute("dir")), null);
      await page.reload();
      await waitStarted(page);
      assert.deepEqual(await state(page), ["en", "Shop", "Wins"]);
    } finally {
      await page.browserContext().close();
    }
  });

  test("with site data blocked a language chosen holds for the visit", async () => {
    const blocked = await launch({ preferences: SiteDataBlocked });
    try {
      const page = await openGame(blocked, server.url, {
        context: blocked.defaultBrowserContext(),
        languages: ["en-US"],
      });
      await chooseLanguage(page, "en_XA");
      assert.equal((await state(page))[0], "en-XA");
      await winOne(page);
      assert.equal((await panelNumbers(page)).wins, 1);
      assert.deepEqual(page.errors, []);
    } finally {
      await blocked.close();
    }
  });
});

describe("the main paths in each language", () => {
  for (const language of MainPathLanguages)
    test(`${language}: a match, a purchase, a slot saved and loaded, a question; the desktop's bytes`, async () => {
      const page = await game(language);
      try {
        assert.equal(await page.evaluate(() => document.documentElement.lang), tag(language));
        // The digits grouped as the language groups them.
        const group = new Intl.NumberFormat(tag(language)).formatToParts(100000).find((p) => p.type === "group");
        const separator = /^[0-9]/.test(new Intl.NumberFormat(tag(language)).format(1)) ? (group?.value ?? "") : ",";
        assert.match((await panelNumbers(page)).points, new RegExp(`100${separator}000 / 100${separator}000`));
        for (let i = 0; i < 11; i++) await winOne(page); // the sponsor pays from the 11th win
        const before = await panelNumbers(page);
        assert.deepEqual([before.wins, before.money], [11, 10]);
        await page.click("#tab-shop");
        await page.waitForSelector("#shop .row");
        await (await page.$$("#shop .row"))[3].click({ count: 2 }); // the x2 weight
        await settled(page);
        assert.equal((await panelNumbers(page)).money, 5);
        assert.equal(await page.$$eval("#weight option", (o) => o.length), 2);
        await chooseItem(page, "save", 0);
        await waitSaved(page, 0);
        await page.click("#tab-players");
        await winOne(page);
        await chooseItem(page, "save", 0);
        const box = await openBox(page);
        assert.notEqual(box.text, "Rewrite save file?");
        assert.notEqual(box.caption, "Confirmation");
        assert.deepEqual(
          box.buttons.map(([value]) => value),
          ["ok", "cancel"],
        );
        // In the language ("OK" is German's own word for it too: only a pseudo-locale's
        // differs from the English for certain).
        for (const [value, text] of box.buttons)
          assert.ok(
            text && (text !== { ok: "OK", cancel: "Cancel" }[value] || (value === "ok" && !Pseudo.includes(language))),
            text,
          );
        assert.equal(box.focused, "cancel");
        await answer(page, "cancel");
        await chooseItem(page, "load", 0);
        await page.waitForFunction(() => document.querySelector("#panel-row-1 td").textContent === "11");
        // A changed game asked about on Ctrl+N: Yes, No and Cancel in the language too.
        await page.click("#tab-players");
        await winOne(page);
        await page.keyboard.down("Control");
        await page.keyboard.press("n");
        await page.keyboard.up("Control");
        const changed = await openBox(page);
        assert.deepEqual(
          changed.buttons.map(([value]) => value),
          ["yes", "no", "cancel"],
        );
        for (const [value, text] of changed.buttons)
          assert.ok(
            text && (!Pseudo.includes(language) || text !== { yes: "Yes", no: "No", cancel: "Cancel" }[value]),
            text,
          );
        await answer(page, "cancel");

        // The game ByteExactTest.cpp plays, played here: the same bytes in any language.
        await page.evaluate(
          (bytes) => {
            const transfer = new DataTransfer();
            transfer.items.add(new File([new Uint8Array(bytes)], "played.sav"));
            for (const type of ["dragenter", "dragover", "drop"])
              document.body.dispatchEvent(
                new DragEvent(type, { dataTransfer: transfer, bubbles: true, cancelable: true }),
              );
          },
          Array.from(readFileSync(join(root, "fuzz/corpus/savefile/valid-played.sav"))),
        );
        await page.waitForFunction(() => document.querySelector("#panel-row-1 td").textContent !== "11");
        await page.click("#roster .head .c1 button");
        await settled(page);
        for (let i = 0; i < 40; i++) await winOne(page);
        await chooseItem(page, "players", 1); // Rest
        await page.click("#roster .head .c0 button");
        await settled(page);
        await page.click("#roster .head .c0 button");
        await settled(page);
        await chooseItem(page, "save", 1);
        await waitSaved(page, 1);
        const saved = await page.evaluate(
          () =>
            new Promise((done) => {
              const open = indexedDB.open("goalvanta");
              open.onsuccess = () => {
                const get = open.result.transaction("slots").objectStore("slots").get("/slots/01savedata.sav");
                get.onsuccess = () => done(Array.from(new Uint8Array(get.result)));
              };
            }),
        );
        assert.deepEqual(Buffer.from(saved), readFileSync(join(root, "tests/wasm/expected/scripted.sav")));
        assert.deepEqual(page.errors, []);
      } finally {
        await page.browserContext().close();
      }
    });
});
