// A scripted player wins the game in the page, from a new game to "You are the No.1
// soccer player!!", with the page's own menus, grid, shop and panel (winner.mjs decides;
// this file is its hands and eyes).
//
//   node --test tests/web/winner.test.mjs      (build/web built first)
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { answer, chooseMenu, launch, openGame, panel, press, serve, settled, status } from "./harness.mjs";
import { playToTheTop } from "./winner.mjs";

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

const number = (text) => Number(String(text).replace(/[^0-9-]/g, ""));

function pageHands(page) {
  const pressKey = async (key, modifiers = []) => {
    await page.focus("#roster");
    await press(page, key, modifiers);
  };
  const showPage = async (name) => {
    await page.locator(`::-p-aria([name=${JSON.stringify(name)}][role="tab"])`).click();
    await settled(page);
  };
  // Scrolls the roster, as its scroll bar would, until rows from..from+count-1 are drawn,
  // as many of them as the view holds, and reads them.
  const readRows = (from, count) =>
    page.evaluate(
      (from, count) =>
        new Promise((done) => {
          const grid = document.getElementById("roster");
          const drawn = () =>
            [...grid.querySelectorAll(".row:not([hidden])")]
              .map((r) => [
                Number(r.getAttribute("aria-rowindex")) - 2,
                r.children[0].textContent,
                r.children[1].textContent,
              ])
              .filter(([row]) => row >= from && row < from + count)
              .sort((a, b) => a[0] - b[0]);
          let rows = drawn();
          if (rows.length > 0 && rows[0][0] === from && rows.length >= Math.min(count, 20)) return done(rows);
          const height = grid.querySelector(".row").getBoundingClientRect().height;
          grid.scrollTop = from * height;
          const wait = () =>
            requestAnimationFrame(() => {
              rows = drawn();
              if (rows.length > 0 && rows[0][0] === from) done(rows);
              else wait();
            });
          wait();
        }),
      from,
      count,
    );
  const focusedRow = async () => number((await status(page))[1].split(" / ")[0]) - 1;
  return {
    async panel() {
      return page.evaluate(() => {
        const cells = [...document.querySelectorAll("#panelrows td")].map((c) => c.textContent);
        const weight = document.getElementById("weight");
        const autoRest = document.getElementById("autorest");
        const [point, max] = cells[0].split(" / ").map((t) => Number(t.replace(/[^0-9-]/g, "")));
        return {
          point,
          max,
          wins: Number(cells[1].replace(/[^0-9-]/g, "")),
          money: Number(cells[3].replace(/[^0-9-]/g, "")),
          shoes: cells[4],
          sponsor: cells[5],
          weights: [...weight.options].map((o) => o.textContent),
          weight: weight.selectedOptions[0]?.textContent ?? "None",
          autoRest: { checked: autoRest.checked, enabled: !autoRest.disabled },
        };
      });
    },
    rowCount: async () => number(await page.$eval("#roster", (g) => g.getAttribute("aria-rowcount"))) - 1,
    async sortByPointsAscending() {
      // A click turns the order; a second one when it was ascending already sorts anew.
      const head = await page.waitForSelector('#roster ::-p-aria([name="Soccer Point"][role="button"])');
      do {
        await head.click();
        await settled(page);
      } while (
        (await page.$eval('#roster [role="columnheader"].c1', (h) => h.getAttribute("aria-sort"))) !== "ascending"
      );
    },
    async selectPoorest() {
      await chooseMenu(page, "Players", "Select the poorest");
      await settled(page);
      const row = await focusedRow();
      const [found] = await readRows(row, 1);
      const fresh = found && found[1] === "None" && found[2] !== "unknown";
      // None found leaves the focus where it was: on an opponent already beaten.
      return fresh ? row : -1;
    },
    async rows(from, count) {
      const rows = await readRows(from, count);
      return rows.map(([, result, points]) => ({ result, points: points === "unknown" ? -1 : number(points) }));
    },
    async extendSelectionTo(row) {
      await readRows(row, 1);
      const element = await page.$(`#roster .row[aria-rowindex="${row + 2}"]`);
      await page.keyboard.down("Shift");
      await element.click();
      await page.keyboard.up("Shift");
      await settled(page);
    },
    selectAll: () => pressKey("a", ["Control"]),
    async play() {
      await pressKey("Enter");
      const open = await page.$("dialog[open]");
      if (!open) return null;
      const text = await open.$eval("#message-text", (p) => p.textContent);
      await answer(page, "OK");
      return text;
    },
    rest: () => pressKey("Space"),
    async buy(item) {
      await showPage("Shop");
      const rows = await page.$$("#shop .row");
      for (const row of rows) {
        if ((await row.$eval(".c0", (c) => c.textContent)) === item) {
          await row.click({ count: 2 });
          await settled(page);
          break;
        }
      }
      await showPage("Players");
    },
    async wear(name) {
      await page.select("#weight", name);
      await settled(page);
    },
    async autoRest(on) {
      const box = await page.$('::-p-aria([name="AutoRest"][role="checkbox"])');
      if ((await box.evaluate((b) => b.checked)) !== on) await box.click();
      await settled(page);
    },
  };
}

test("a scripted player wins the game in the page, from the first click to the No.1 message", async () => {
  const context = await browser.createBrowserContext();
  try {
    // A tall window: a few hundred rows in view at once, read without scrolling much.
    const page = await openGame(browser, server.url, { context, viewport: { width: 1000, height: 4000 } });
    await chooseMenu(page, "Game", "New");
    const started = Date.now();
    const result = await playToTheTop(pageHands(page), {
      log: process.env.GOALVANTA_WINNER_LOG ? (line) => console.log(line) : undefined,
    });
    assert.equal(result.message, "Congratulations!!\nYou are the No.1 soccer player!!");
    assert.equal((await panel(page)).Wins, "10,000");
    assert.deepEqual(
      await page.$$eval("#roster .row:not([hidden]) .c0", (cells) => [...new Set(cells.map((c) => c.textContent))]),
      ["Won"],
    );
    // Game over: nothing more to play.
    await page.focus("#roster");
    await page.keyboard.press("Enter");
    await settled(page);
    assert.equal(await page.$("dialog[open]"), null);
    console.log(
      `# No.1 after ${result.commands} commands in ${result.runs} runs, ${((Date.now() - started) / 1000).toFixed(1)} s`,
    );
  } finally {
    await context.close();
  }
});
