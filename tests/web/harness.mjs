// What the page's Chromium tests share: build/web served by a small static server on a
// free port, Debian's chromium driven by puppeteer-core (no browser of its own), and
// helpers that reach the page the way a user and a screen reader do: by roles and
// accessible names.
import { createServer } from "node:http";
import { createRequire } from "node:module";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, extname, join, normalize, resolve, sep } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
export const root = resolve(here, "..", "..");
const pageDir = join(root, "web", "page");
const require = createRequire(join(pageDir, "package.json"));
export const puppeteer = require("puppeteer-core");

export const siteDir = resolve(process.env.GOALVANTA_WEB_DIR ?? join(root, "build", "web"));
const chromium = process.env.CHROMIUM ?? "/usr/bin/chromium";

const Types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
  ".webmanifest": "application/manifest+json",
  ".json": "application/json",
  ".png": "image/png",
  ".svg": "image/svg+xml",
};

// Serves `dir` on 127.0.0.1 at a free port. `server.online = false` makes it refuse
// every request (the network gone), as a page sees a server that is down. `onRequest`
// hears each file sent, by its path relative to `dir`. `conditional`: as most static
// servers (python3 -m http.server among them), each file carries its date as
// Last-Modified, and a request whose If-Modified-Since is not older is answered 304.
export async function serve(dir = siteDir, { onRequest, conditional = false } = {}) {
  if (!existsSync(join(dir, "index.html")))
    throw new Error(`${dir} has no index.html: build it first (node web/page/build.mjs)`);
  const server = createServer((request, response) => {
    if (!server.online) {
      request.socket.destroy();
      return;
    }
    const url = new URL(request.url ?? "/", "http://localhost");
    let path = normalize(join(dir, decodeURIComponent(url.pathname)));
    if (!path.startsWith(dir + sep) && path !== dir) {
      response.writeHead(403).end();
      return;
    }
    if (existsSync(path) && statSync(path).isDirectory()) path = join(path, "index.html");
    if (!existsSync(path)) {
      response.writeHead(404).end();
      return;
    }
    onRequest?.(path.slice(dir.length + 1));
    const headers = { "content-type": Types[extname(path)] ?? "application/octet-stream", "cache-control": "no-cache" };
    if (conditional) {
      const modified = Math.floor(statSync(path).mtimeMs / 1000) * 1000;
      const since = Date.parse(request.headers["if-modified-since"] ?? "");
      if (!Number.isNaN(since) && modified <= since) {
        response.writeHead(304, headers).end();
        return;
      }
      headers["last-modified"] = new Date(modified).toUTCString();
    }
    response.writeHead(200, headers);
    response.end(readFileSync(path));
  });
  server.online = true;
  await new Promise((done) => server.listen(0, "127.0.0.1", done));
  server.url = `http://127.0.0.1:${server.address().port}/`;
  server.closeAll = () =>
    new Promise((done) => {
      server.closeAllConnections?.();
      server.close(() => done());
    });
  return server;
}

// Debian's chromium with a profile of its own. `preferences`: the profile's Preferences
// file, as the browser's settings page writes it (a site-data setting, say); `args`: more
// of chromium's switches.
export async function launch(options = {}) {
  const profile = mkdtempSync(join(tmpdir(), "goalvanta-chromium-"));
  if (options.preferences) {
    mkdirSync(join(profile, "Default"), { recursive: true });
    writeFileSync(join(profile, "Default", "Preferences"), JSON.stringify(options.preferences));
  }
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profile,
    args: [
      "--headless=new",
      "--no-sandbox",
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--disable-features=Translate,MediaRouter",
      ...(options.args ?? []),
    ],
    defaultViewport: options.viewport ?? { width: 1200, height: 800 },
    protocolTimeout: 120_000,
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// A page of the game in its own browser context (its own IndexedDB and locks), started
// and showing its first rows. `languages`: the browser's languages, most wanted first, as
// its settings give them to the page (navigator.languages, Accept-Language).
export async function openGame(browser, url, { context = null, viewport, languages } = {}) {
  const ctx = context ?? (await browser.createBrowserContext());
  const page = await ctx.newPage();
  if (viewport) await page.setViewport(viewport);
  if (languages) await speaks(page, languages);
  page.errors = [];
  // Leaving a changed game asks first (beforeunload); the tests' reloads mean to leave.
  page.unloadQuestions = 0;
  page.on("dialog", (dialog) => {
    if (dialog.type() === "beforeunload") page.unloadQuestions++;
    void dialog.accept();
  });
  page.on("pageerror", (error) => page.errors.push(String(error)));
  page.on("console", (message) => {
    if (message.type() === "error") page.errors.push(message.text());
  });
  await page.goto(url);
  await waitStarted(page);
  return page;
}

// The browser's languages for `page` from its next load on.
export async function speaks(page, languages) {
  const cdp = await page.createCDPSession();
  await cdp.send("Emulation.setUserAgentOverride", {
    userAgent: await page.browser().userAgent(),
    acceptLanguage: languages.join(","),
  });
}

export async function waitStarted(page) {
  await page.waitForFunction(
    () =>
      document.querySelectorAll("#roster .row:not([hidden])").length > 0 &&
      document.getElementById("status1")?.textContent !== "",
    { timeout: 20_000 },
  );
}

// --- By role and name -----------------------------------------------------------------

const aria = (role, name) => `::-p-aria([name=${JSON.stringify(name)}][role=${JSON.stringify(role)}])`;

// Opens a menu of the menu bar.
export async function openMenu(page, name) {
  const bar = await page.waitForSelector('[role="menubar"]');
  const item = await bar.waitForSelector(aria("menuitem", name));
  await item.click();
  await page.waitForSelector('[role="menu"]:not([hidden])');
  return page.$('[role="menu"]:not([hidden])');
}

// Chooses `item` of the menu bar's menu `menu` (an item's name, or its position).
export async function chooseMenu(page, menu, item) {
  const open = await openMenu(page, menu);
  const target =
    typeof item === "number"
      ? (await open.$$('[role="menuitem"]'))[item]
      : await open.waitForSelector(aria("menuitem", item));
  if (!target) throw new Error(`no item ${item} in menu ${menu}`);
  await target.click();
}

// The items of an open menu as [name, enabled].
export async function menuItems(menu) {
  return menu.$$eval('[role="menuitem"]', (items) =>
    items.map((i) => [i.firstChild.textContent, i.getAttribute("aria-disabled") !== "true"]),
  );
}

// The message box open now, or null: its accessible name (the caption), text, role and
// buttons (names) with the one that has the focus.
export async function messageBox(page) {
  return page.evaluate(() => {
    const box = [...document.querySelectorAll("dialog")].find((d) => d.open);
    if (!box) return null;
    const title = document.getElementById(box.getAttribute("aria-labelledby") ?? "");
    const text = document.getElementById(box.getAttribute("aria-describedby") ?? "");
    return {
      role: box.getAttribute("role") ?? "dialog",
      caption: title?.textContent ?? "",
      text: text?.textContent ?? "",
      buttons: [...box.querySelectorAll("button")].map((b) => b.textContent),
      focused: box.contains(document.activeElement) ? document.activeElement.textContent : null,
    };
  });
}

export async function waitMessage(page, timeout = 10_000) {
  await page.waitForSelector("dialog[open]", { timeout });
  return messageBox(page);
}

// Answers the open message box with the button named `name`, and waits for it to close.
// (A box that follows at once, as "Can not save file." after "Rewrite save file?", is left
// open for the caller.)
export async function answer(page, name) {
  const box = await page.waitForSelector("dialog[open]");
  const serial = await box.evaluate((d) => d.dataset.serial ?? "");
  const button = await box.waitForSelector(aria("button", name));
  await button.click();
  await box.evaluate(
    (d, serial) =>
      new Promise((done) => {
        const check = () => (!d.open || (d.dataset.serial ?? "") !== serial ? done() : setTimeout(check, 5));
        check();
      }),
    serial,
  );
  await settled(page);
}

// The rows of the roster in the page, in order: [row index, result, points, selected].
export async function rosterRows(page) {
  return page.$$eval("#roster .row:not([hidden])", (rows) =>
    rows
      .map((r) => [
        Number(r.getAttribute("aria-rowindex")) - 2,
        r.children[0].textContent,
        r.children[1].textContent,
        r.getAttribute("aria-selected") === "true",
      ])
      .sort((a, b) => a[0] - b[0]),
  );
}

export async function status(page) {
  return page.$eval("footer [role=status]", (s) => [s.children[0].textContent, s.children[1].textContent]);
}

// The main player's panel: { "Soccer Point": "...", Wins: ..., ... }.
export async function panel(page) {
  return page.$$eval("#panelrows tr", (rows) =>
    Object.fromEntries(rows.map((r) => [r.children[0].textContent, r.children[1].textContent])),
  );
}

// Presses `key` with `modifiers` held (["Control"], ["Shift"]) and waits for its redraw.
export async function press(page, key, modifiers = []) {
  for (const m of modifiers) await page.keyboard.down(m);
  await page.keyboard.press(key);
  for (const m of [...modifiers].reverse()) await page.keyboard.up(m);
  await settled(page);
}

// Waits until nothing runs: no command in the core and every redraw painted.
export async function settled(page) {
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0))));
}

export function cleanup(dir) {
  rmSync(dir, { recursive: true, force: true });
}

// The browser's setting "Don't allow sites to save data" (cookies and site data blocked
// for every site), as its Preferences file keeps it.
export const SiteDataBlocked = { profile: { default_content_setting_values: { cookies: 2 } } };

export function tempDir(prefix = "goalvanta-web-") {
  return mkdtempSync(join(tmpdir(), prefix));
}
