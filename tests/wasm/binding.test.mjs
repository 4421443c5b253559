// The page's core (core.ts over core.wasm) driven in node with a fake screen and
// storage, as the page drives it. Run through run.mjs, which builds core.ts first.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { test } from "node:test";

const { loadCore } = await import(process.env.GOALVANTA_CORE_API);
const wasmBinary = readFileSync(process.env.GOALVANTA_CORE_WASM);
const source = process.env.GOALVANTA_SOURCE_DIR;
const fixture = (name) => new Uint8Array(readFileSync(`${source}/${name}`));

// A message the test has not answered yet.
function deferred() {
  let resolve;
  const promise = new Promise((r) => (resolve = r));
  return { promise, resolve };
}

class FakeScreen {
  messages = [];
  answers = []; // taken in order; "ok" when none is left, or a deferred to hold the box open
  files = []; // what the file dialogs choose; null cancels
  status = null;
  panel = null;
  shop = null;
  fileName = "";
  rosterChanged() {}
  scrollIntoView() {}
  showMainPlayer(view) {
    this.panel = view;
  }
  showStatus(counts, position) {
    this.status = [counts, position];
  }
  showShop(products, focused) {
    this.shop = products;
    this.shopFocus = focused;
  }
  showPlayersPage() {}
  setFileName(path) {
    this.fileName = path;
  }
  async showMessage(text, caption, icon, buttons) {
    this.messages.push({ text, caption, icon, buttons });
    const answer = this.answers.shift() ?? "ok";
    return typeof answer === "string" ? answer : answer.promise;
  }
  async openFileName() {
    return this.files.shift() ?? null;
  }
  async saveFileName() {
    return this.files.shift() ?? null;
  }
  waitCursor() {}
  announced = [];
  announce(text) {
    this.announced.push(text);
  }
}

class FakeStorage {
  files = new Map();
  folders = new Set();
  failWrites = false;
  async write(path, bytes) {
    if (this.failWrites) throw new Error("quota exceeded");
    this.files.set(path, new Uint8Array(bytes));
    return true;
  }
  async read(path, maxBytes) {
    const bytes = this.files.get(path);
    return bytes ? bytes.slice(0, maxBytes) : null;
  }
  isFile(path) {
    return this.files.has(path);
  }
  exists(path) {
    return this.files.has(path) || this.folders.has(path);
  }
}

async function started() {
  const screen = new FakeScreen();
  const storage = new FakeStorage();
  const core = await loadCore(screen, storage, { url: process.env.GOALVANTA_CORE_JS, wasmBinary });
  await core.start();
  return { core, screen, storage };
}

// Everything a save holds, as the page shows it.
function view(core, screen) {
  const rows = [];
  for (let row = 0; row < core.rowCount(); row++) rows.push(core.rowText(row, 0) + core.rowText(row, 1));
  return { rows, panel: structuredClone(screen.panel) };
}

test("a new game: the roster, its sort mark, the panel, the shop and the status bar", async () => {
  const { core, screen } = await started();
  assert.equal(core.rowCount(), 10000);
  assert.equal(core.focusedRow(), 499);
  assert.ok(core.isSelected(499) && !core.isSelected(498));
  assert.equal(core.rowText(499, 1), "1");
  assert.equal(core.rowText(499, 0), "None");
  assert.equal(core.rowText(9999, 1), "unknown");
  // What a screen reader hears of a row: the cells by their captions, then its place.
  assert.equal(core.rowSpoken(499), "vs Result None, Soccer Point 1, row 500 of 10,000");
  assert.equal(core.rowSpoken(9999), "vs Result None, Soccer Point unknown, row 10,000 of 10,000");
  assert.deepEqual(core.columnCaptions(), ["vs Result", "\u25BCSoccer Point"]);
  assert.equal(core.sortColumn(), 1);
  assert.ok(core.sortDown());
  assert.equal(screen.panel.rows.length, 6);
  assert.equal(screen.panel.rows[0].name, "Soccer Point");
  assert.equal(screen.shop, null); // filled when its page is first shown
  await core.shopShown();
  assert.ok(screen.shop.some((p) => p.item === "Investigate Players"));
  assert.ok(screen.status !== null);
  assert.ok(core.enabled("game") && core.enabled("rest") && !core.modified() && !core.gameOver());
  assert.ok(core.loadSlotItems().every((s) => s.caption === "<empty>" && !s.enabled));
  assert.ok(core.saveSlotItems().every((s) => s.caption === "<empty>" && s.enabled));
  assert.equal(core.saveSlotItems()[3].name, "Slot 3, <empty>");
  await core.start(); // once only
  assert.equal(core.rowText(499, 0), "None");
});

test("selection, play, sort by a header both ways", async () => {
  const { core, screen } = await started();
  core.select(499, "only");
  core.select(497, "range"); // 497..499 from the anchor
  assert.deepEqual(
    [496, 497, 498, 499, 500].map((r) => core.isSelected(r)),
    [false, true, true, true, false],
  );
  core.select(498, "toggle");
  assert.ok(!core.isSelected(498));
  await core.selectionChanged();
  assert.match(screen.status[0], /2/);
  core.select(499, "only");
  await core.play();
  assert.equal(core.rowText(499, 0), "Won");
  assert.ok(core.modified());
  // What the page's live region is handed for screen readers.
  assert.equal(screen.announced.at(-1), "Won 1. Soccer Point 99,999 / 100,001, Money 0 $.");
  await core.clickHeader(1);
  assert.deepEqual(core.columnCaptions(), ["vs Result", "\u25B2Soccer Point"]);
  assert.equal(core.rowText(core.focusedRow(), 1), "1"); // the opponent keeps the focus
  await core.clickHeader(0);
  assert.deepEqual(core.columnCaptions(), ["\u25B2vs Result", "Soccer Point"]);
  await core.clickHeader(0);
  assert.equal(core.rowText(0, 0), "Won"); // descending: None, Won, Drew, Lost reversed
  assert.ok(core.sortDown());
});

test("the shop sells the focused offer only", async () => {
  const { core, screen, storage } = await started();
  storage.files.set("/open/1/played.sav", fixture("fuzz/corpus/savefile/valid-played.sav"));
  assert.equal(await core.openPath("/open/1/played.sav"), "loaded");
  await core.shopShown();
  const money = () => Number(screen.panel.rows[3].value.replace(/\D/g, ""));
  const price = (p) => Number(p.price.replace(/\D/g, ""));
  const had = money();
  const offer = screen.shop.findIndex((p) => price(p) > 0 && price(p) <= had);
  assert.ok(offer >= 0, "the played save affords an offer");
  const bought = screen.shop[offer];
  assert.equal(screen.shopFocus, -1);
  await core.buy(); // nothing focused: nothing bought
  assert.equal(money(), had);
  core.setShopFocus(offer);
  await core.buy();
  assert.equal(money(), had - price(bought));
  // The keyboard stays on the bought offer's row, which the next offer now fills,
  // and a second Buy buys that one.
  assert.equal(screen.shopFocus, offer);
  const next = screen.shop[offer];
  assert.notEqual(next?.item, bought.item);
  const left = money();
  assert.ok(price(next) <= left, "the played save affords the next offer too");
  await core.buy();
  assert.equal(money(), left - price(next));
  // Leaving the shop and coming back keeps it there too.
  await core.shopShown();
  assert.equal(screen.shopFocus, offer);
});

test("a slot saved, rewritten only when the answer is OK, and loaded back", async () => {
  const { core, screen, storage } = await started();
  core.select(499, "only");
  await core.play();
  await core.saveSlot(0);
  const saved = storage.files.get("/slots/00savedata.sav");
  assert.equal(saved.length, 60153);
  assert.equal(screen.messages.length, 0);
  assert.equal(screen.announced.at(-1), "Saved to slot 0.");
  assert.deepEqual(core.loadSlotItems()[0], {
    caption: "00savedata.sav",
    enabled: true,
    name: "Slot 0, 00savedata.sav",
  });
  const before = view(core, screen);

  await core.selectPoorest();
  await core.play();
  screen.answers.push("cancel");
  await core.saveSlot(0);
  assert.deepEqual(screen.messages.at(-1), {
    text: "Rewrite save file?",
    caption: "Confirmation",
    icon: "information",
    buttons: "okcancel",
  });
  assert.deepEqual(storage.files.get("/slots/00savedata.sav"), saved);

  await core.loadSlot(0);
  assert.deepEqual(view(core, screen), before);
  assert.ok(!core.modified());
});

test("a command waits for its message; meanwhile nothing else runs and a file waits", async () => {
  const { core, screen, storage } = await started();
  await core.saveSlot(3);
  const box = deferred();
  screen.answers.push(box);
  const saving = core.saveSlot(3); // "Rewrite save file?" stays open
  await new Promise((r) => setTimeout(r, 10));
  assert.ok(core.commandRunning());
  assert.ok(!core.enabled("game"));
  const row = core.focusedRow();
  core.select(0, "only"); // the box is modal: ignored
  assert.equal(core.focusedRow(), row);
  await core.play(); // ignored, resolves at once
  assert.equal(core.rowText(499, 0), "None");

  storage.files.set("/open/1/played.sav", fixture("fuzz/corpus/savefile/valid-played.sav"));
  let opened = null;
  const opening = core.openPath("/open/1/played.sav").then((loaded) => (opened = loaded));
  await new Promise((r) => setTimeout(r, 10));
  assert.equal(opened, null); // waits for the box
  // The queue holds 64 files; one more is refused at once, and the page is told so.
  const more = Array.from({ length: 63 }, () => core.openPath("/open/1/played.sav"));
  assert.equal(await core.openPath("/open/1/played.sav"), "full");
  box.resolve("ok");
  await saving;
  await opening;
  assert.equal(opened, "loaded");
  assert.deepEqual(new Set(await Promise.all(more)), new Set(["loaded"]));
  assert.equal(screen.fileName, "/open/1/played.sav");
  assert.ok(!core.commandRunning());
});

test("the About box is a command: files wait until it closes", async () => {
  const { core, storage } = await started();
  storage.files.set("/open/1/played.sav", fixture("fuzz/corpus/savefile/valid-played.sav"));
  const box = deferred();
  const about = core.about(() => box.promise);
  assert.ok(core.commandRunning());
  let opened = null;
  const opening = core.openPath("/open/1/played.sav").then((loaded) => (opened = loaded));
  await core.play(); // ignored
  await new Promise((r) => setTimeout(r, 10));
  assert.equal(opened, null);
  assert.equal(core.rowText(499, 0), "None");
  box.resolve();
  await about;
  await opening;
  assert.equal(opened, "loaded");
});

test("a refused file changes nothing and says so", async () => {
  const { core, screen, storage } = await started();
  const before = view(core, screen);
  storage.files.set("/open/2/garbage.sav", new TextEncoder().encode("not a saved game"));
  storage.files.set("/open/3/truncated.sav", fixture("fuzz/corpus/savefile/truncated-in-player.sav"));
  storage.folders.add("/open/4/a folder");
  for (const path of ["/open/2/garbage.sav", "/open/3/truncated.sav", "/open/4/a folder"]) {
    assert.equal(await core.openPath(path), "refused");
    assert.deepEqual(screen.messages.at(-1), {
      // The player's name for the file, not the page's path for it.
      text: `Can not open file.\r\n${path.split("/").pop()}`,
      caption: "Abort",
      icon: "warning",
      buttons: "ok",
    });
    assert.deepEqual(view(core, screen), before);
  }
});

test("the file commands ask first, and storage that fails loses nothing", async () => {
  const { core, screen, storage } = await started();
  core.select(499, "only");
  await core.play();
  // Ctrl+N on a changed game: "No" throws it away.
  screen.answers.push("no");
  await core.fileNew();
  assert.equal(screen.messages.at(-1).text, "It is changed. Save file?");
  assert.equal(core.rowText(499, 0), "None");
  // Ctrl+O on a changed game: "Cancel" keeps it; "No" goes on to the dialog.
  core.select(499, "only");
  await core.play();
  screen.answers.push("cancel");
  screen.files.push("/open/9/never.sav");
  await core.fileOpen();
  assert.equal(core.rowText(499, 0), "Won");
  assert.equal(screen.files.length, 1); // no dialog
  storage.files.set("/open/9/never.sav", fixture("tests/wasm/expected/scripted.sav"));
  screen.answers.push("no");
  await core.fileOpen();
  assert.equal(screen.fileName, "/open/9/never.sav");
  assert.ok(!core.modified());
  await core.menuNew(); // Game > New asks nothing
  assert.equal(screen.messages.length, 3);
  // Save on a game never saved goes to the dialog.
  screen.files.push("/save/1/mine.sav");
  await core.fileSave();
  assert.ok(storage.files.has("/save/1/mine.sav"));
  // A write the page fails counts as not written: the game says so and goes on.
  storage.failWrites = true;
  await core.saveSlot(4);
  assert.equal(screen.messages.at(-1).text, "Can not save file.\r\n04savedata.sav");
  assert.ok(!storage.files.has("/slots/04savedata.sav"));
  storage.failWrites = false;
  await core.saveSlot(4);
  assert.ok(storage.files.has("/slots/04savedata.sav"));
});

// The played save with its main player's fields set (little-endian, as saved) and
// each opponent passed through `opponent(points, unknown, result, index)`.
function craftedSave({ maxPoint, point, wins }, opponent) {
  const bytes = fixture("tests/wasm/expected/played-resaved.sav");
  const data = new DataView(bytes.buffer);
  data.setInt32(126, maxPoint, true);
  data.setInt32(130, point, true);
  bytes[142] = 0; // no weight worn
  data.setUint16(143, 1, true);
  data.setInt32(145, wins, true);
  data.setInt32(149, wins, true);
  for (let i = 0, at = 153; at < bytes.length; i++, at += 6) {
    const [points, unknown, result] = opponent(data.getInt32(at, true), bytes[at + 4], bytes[at + 5], i);
    data.setInt32(at, points, true);
    bytes[at + 4] = unknown;
    bytes[at + 5] = result;
  }
  return bytes;
}

test("the messages inside a match: the game over and the winner's", async () => {
  const { core, screen, storage } = await started();
  storage.files.set(
    "/open/1/last-chance.sav",
    craftedSave({ maxPoint: 2, point: 2, wins: 0 }, (p, u, r) => [p, u, r]),
  );
  assert.equal(await core.openPath("/open/1/last-chance.sav"), "loaded");
  const strong = [...Array(core.rowCount()).keys()].find(
    (row) => core.rowText(row, 0) === "None" && Number(core.rowText(row, 1).replace(/\D/g, "")) > 2,
  );
  core.select(strong, "only");
  await core.play();
  assert.deepEqual(screen.messages.at(-1), {
    text: "Too bad!!\r\nGame over!!",
    caption: "Information",
    icon: "information",
    buttons: "ok",
  });
  assert.ok(core.gameOver() && !core.enabled("game") && !core.enabled("rest"));

  const last = 1234;
  storage.files.set(
    "/open/2/one-to-go.sav",
    craftedSave({ maxPoint: 1000000, point: 1000000, wins: 9999 }, (p, u, r, i) =>
      i === last ? [1, 0, 0] : [p, u, 1],
    ),
  );
  assert.equal(await core.openPath("/open/2/one-to-go.sav"), "loaded");
  assert.ok(!core.gameOver()); // a load starts the game anew
  core.select(last, "only");
  await core.play();
  assert.equal(core.rowText(last, 0), "Won");
  assert.equal(screen.messages.at(-1).text, "Congratulations!!\r\nYou are the No.1 soccer player!!");
  assert.ok(core.gameOver());
});

test("an error that escapes a command ends only that command, in the error box", async () => {
  const { core, screen } = await started();
  const before = view(core, screen);
  await core.clickHeader(7); // no such header: the list code throws
  assert.equal(screen.messages.length, 1);
  assert.equal(screen.messages[0].caption, "Goalvanta");
  assert.equal(screen.messages[0].icon, "error");
  assert.ok(!core.commandRunning());
  assert.deepEqual(view(core, screen), before);
  assert.deepEqual(core.columnCaptions(), ["vs Result", "\u25BCSoccer Point"]);
  core.select(499, "only");
  await core.play();
  assert.equal(core.rowText(499, 0), "Won");
});

// The committed saves loaded and saved again, and the script ByteExactTest.cpp plays
// natively (the sort ascending by points, the poorest beaten 40 times, a rest, then the
// sort by result both ways), saved: the desktop's bytes.
async function playTheScript(core, storage) {
  storage.files.set("/open/1/played.sav", fixture("fuzz/corpus/savefile/valid-played.sav"));
  assert.equal(await core.openPath("/open/1/played.sav"), "loaded");
  await core.saveSlot(0);
  assert.deepEqual(storage.files.get("/slots/00savedata.sav"), fixture("tests/wasm/expected/played-resaved.sav"));
  await core.clickHeader(1);
  for (let i = 0; i < 40; i++) {
    await core.selectPoorest();
    await core.play();
  }
  await core.rest();
  await core.clickHeader(0);
  await core.clickHeader(0);
  await core.saveSlot(1);
  assert.deepEqual(storage.files.get("/slots/01savedata.sav"), fixture("tests/wasm/expected/scripted.sav"));
}

test("the bytes are the desktop's: the committed saves and the scripted game", async () => {
  const { core, storage } = await started();
  await playTheScript(core, storage);
});

// --- The language ---------------------------------------------------------------------------

// A pseudo-locale's catalog as the wasm preset compiles it beside the page's module:
// every text accented and [bracketed]; ar_XB's written right to left.
const catalog = (language) =>
  new Uint8Array(
    readFileSync(new URL(`../web/locale/${language}/LC_MESSAGES/goalvanta.mo`, process.env.GOALVANTA_CORE_JS)),
  );
const pseudo = (text) => /^\u200f?\[.*\]\u200f?$/s.test(text);
const speak = (language, groupSeparator) => async () => ({ catalog: language && catalog(language), groupSeparator });

// Every text the core hands the page, as it stands.
async function everyText(core, screen) {
  await core.shopShown();
  return {
    panel: structuredClone(screen.panel),
    status: screen.status,
    shop: structuredClone(screen.shop),
    captions: core.columnCaptions(),
    cells: [core.rowText(499, 0), core.rowText(499, 1), core.rowText(9999, 1)],
    spoken: core.rowSpoken(499),
    info: core.infoText(),
    weights: core.weightNames(),
    panelNames: core.panelNames(),
    slots: core.saveSlotItems(),
  };
}

test("another language: every view of the core anew in it, its numbers grouped its way; English back byte for byte", async () => {
  const { core, screen } = await started();
  const english = await everyText(core, screen);
  assert.equal(core.rightToLeft(), false);
  assert.equal(await core.language(speak("ar_XB", ".")), true);
  const arabic = await everyText(core, screen);
  assert.equal(core.rightToLeft(), true);
  // Redrawn by the change itself: the panel, status bar and shop the screen holds.
  for (const text of [
    ...arabic.panel.rows.flatMap((r) => [r.name]),
    arabic.panel.rows[4].value,
    arabic.status[0],
    ...arabic.shop.map((p) => p.item),
    ...arabic.captions,
    arabic.cells[0],
    arabic.cells[2],
    ...arabic.weights,
    ...arabic.panelNames,
  ])
    assert.ok(pseudo(text.replace(/^[\u25B2\u25BC]/, "")), `not from the catalog: ${JSON.stringify(text)}`);
  // Numbers in the language's grouping; a pair of them one left-to-right unit.
  assert.equal(arabic.panel.rows[0].value, "\u2066100.000 / 100.000\u2069");
  assert.equal(arabic.status[1], "\u2066500 / 10.000\u2069");
  assert.equal(arabic.cells[1], "1");
  assert.match(arabic.shop[4].price, /300\.000/);
  assert.match(arabic.spoken, /10\.000/);
  assert.ok(arabic.info.split("\n").filter(Boolean).every(pseudo), arabic.info);
  assert.ok(arabic.slots.every((s) => pseudo(s.caption) && pseudo(s.name)));
  // The page's own texts, with a context and without, and the core's Format.
  assert.ok(pseudo(core.tr("Goalvanta")) && pseudo(core.tr("Players", "tab")));
  assert.equal(core.tr("not in any catalog"), "not in any catalog");
  assert.equal(core.format("%2$s, %1$s", ["a", "b"]), "b, a");
  // A message in the language.
  await core.saveSlot(0);
  await core.saveSlot(0);
  assert.ok(pseudo(screen.messages.at(-1).text) && pseudo(screen.messages.at(-1).caption));

  assert.equal(await core.language(speak(null, ",")), true);
  assert.deepEqual(await everyText(core, screen), { ...english, slots: core.saveSlotItems() });
  assert.equal(core.saveSlotItems()[0].caption, "00savedata.sav");
  assert.equal(core.rightToLeft(), false);

  // No change asked for; bytes that are no catalog: English.
  assert.equal(await core.language(async () => null), false);
  assert.equal(
    await core.language(async () => ({ catalog: new Uint8Array([0xde, 0x12, 4, 0x95, 0]), groupSeparator: "," })),
    false,
  );
  assert.equal(core.tr("Goalvanta"), "Goalvanta");
  assert.equal(screen.panel.rows[0].name, "Soccer Point");
});

test("the language chosen before the first game, and none changed while a command waits", async () => {
  const screen = new FakeScreen();
  const core = await loadCore(screen, new FakeStorage(), { url: process.env.GOALVANTA_CORE_JS, wasmBinary });
  assert.equal(await core.language(speak("en_XA", "\u202f")), true);
  await core.start();
  assert.ok(pseudo(screen.panel.rows[0].name));
  assert.equal(screen.panel.rows[0].value, "100\u202f000 / 100\u202f000", "left to right: no isolate");
  assert.ok(core.columnCaptions().every((c) => pseudo(c.replace(/^[\u25B2\u25BC]/, ""))));

  const box = deferred();
  screen.answers.push(box);
  await core.saveSlot(0);
  const asking = core.saveSlot(0); // "Rewrite save file?" waits for its answer
  let asked = false;
  assert.equal(await core.language(async () => ((asked = true), { catalog: null, groupSeparator: "," })), false);
  assert.equal(asked, false, "the page's dialog is not even shown");
  box.resolve("cancel");
  await asking;
  assert.ok(pseudo(screen.panel.rows[0].name), "still the language it was");
});

test("which catalog speaks to the browser's languages, as the desktop chooses", async () => {
  const { core } = await started();
  const cases = [
    [["de-DE", "en"], ["de", "fr"], "de"],
    [["pt-BR"], ["pt_BR", "pt"], "pt_BR"],
    [["zh-Hans-CN"], ["zh_TW", "zh_CN"], "zh_CN"],
    [["zh-TW"], ["zh_CN"], ""],
    [["en-US", "de"], ["de"], ""],
    [["ja", "ar-EG"], ["ar", "de"], "ar"],
    [[], ["de"], ""],
  ];
  for (const [wanted, available, expected] of cases)
    assert.equal(core.chooseLanguage(wanted, available), expected, `${wanted} of ${available}`);
});

test("the bytes are the desktop's in another language too", async () => {
  const { core, storage } = await started();
  assert.equal(await core.language(speak("ar_XB", "\u202f")), true);
  await playTheScript(core, storage);
});
