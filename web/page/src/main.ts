// The page: the window's menus, panel, pages and status bar around the game's core.
// Every command goes to the core, which runs it through its one door and draws
// through the Screen below; the page only turns clicks and keys into those calls.
import { loadCore, type Core, type Screen, type SlotItem, type Storage } from "./core";
import { dialogOpen, prepareMessages, showAbout, showLanguageBox, showMessage } from "./dialog";
import { RosterGrid } from "./grid";
import { Menus, type Entry, type MenuSource } from "./menus";
import { Panel } from "./panel";
import { ShopList } from "./shop";
import { registerServiceWorker, startPlatform } from "./launch";
import { secondTab, startFailed } from "./texts";
import {
  Tr,
  TrC,
  chosenLanguage,
  fetchCatalog,
  helpPage,
  language,
  languages,
  menuText,
  onLanguage,
  useLanguage,
  wantedLanguage,
} from "./language";

let core: Core | null = null;
// The core once loaded, before it plays (a second tab's too).
let loadedCore: Core | null = null;
let fileName = "";
let storageMessage: () => string | null = () => null;
let slotsMessage: () => string | null = () => null;

// --- Commands -----------------------------------------------------------------------

// Runs one of the user's commands. The core ignores one that comes while another runs
// (a message box open), as a modal box blocks the desktop's window; the page's own
// steps of one key (Space marks the row, then rests) follow each other in order.
let tail: Promise<unknown> = Promise.resolve();
function command(run: (core: Core) => Promise<unknown>): void {
  const c = core;
  if (!c || dialogOpen()) return;
  tail = tail
    .then(() => (dialogOpen() ? undefined : run(c)))
    .catch((error) => console.error("command failed:", error))
    .finally(() => roster.flush());
}

const play = () => command((c) => c.play());
const rest = () => command((c) => c.rest());
const buy = () => command((c) => c.buy());
// A second tab's Open… hands the file to the playing tab.
const fileOpen = () => (secondTabOpen ? void secondTabOpen() : command((c) => c.fileOpen()));
const enabled = (which: Parameters<Core["enabled"]>[0]) => () => !!core && core.enabled(which);
const playing = () => !!core;

// --- The views ------------------------------------------------------------------------

// The roster's context menu, also the Players menu of the bar (a phone has no right
// button and no Menu key). The captions are the desktop's context menu's.
const playersMenu: MenuSource = {
  items: (): Entry[] => [
    { label: menuText(TrC("command", "&Game")), run: play, enabled: enabled("game") },
    "separator",
    { label: menuText(Tr("&Rest 50 $")), run: rest, enabled: enabled("rest") },
    "separator",
    {
      label: menuText(Tr("Select the &poorest")),
      run: () => command((c) => c.selectPoorest()),
      enabled: enabled("selectPoorest"),
    },
    {
      label: menuText(Tr("Select the next &unknown")),
      run: () => command((c) => c.selectNextUnknown()),
      enabled: enabled("selectNextUnknown"),
    },
  ],
};

const menus = new Menus(document.getElementById("menubar") as HTMLElement, {
  game: {
    items: (): Entry[] => [
      { label: menuText(Tr("&New")), run: () => command((c) => c.menuNew()), enabled: playing },
      "separator",
      // TRANSLATORS: the page's Game menu: a file to open, the game saved to its file or
      // to a new one. The keys are shown beside them, "Ctrl" as keyboards name it.
      { label: Tr("Open…"), key: "Control+O", keyName: TrC("key", "Ctrl+O"), run: fileOpen },
      {
        label: TrC("file", "Save"),
        key: "Control+S",
        keyName: TrC("key", "Ctrl+S"),
        run: () => command((c) => c.fileSave()),
        enabled: playing,
      },
      { label: Tr("Save As…"), run: () => command((c) => c.fileSaveAs()), enabled: playing },
    ],
  },
  load: slotMenu(
    () => core?.loadSlotItems() ?? [],
    (slot) => command((c) => c.loadSlot(slot)),
  ),
  save: slotMenu(
    () => core?.saveSlotItems() ?? [],
    (slot) => command((c) => c.saveSlot(slot)),
  ),
  players: playersMenu,
  help: {
    items: (): Entry[] => [
      { label: menuText(Tr("&Help")), key: "F1", run: openHelp },
      "separator",
      { label: menuText(Tr("&About")), run: about },
      "separator",
      // TRANSLATORS: the page's Help menu: the item that chooses the game's language.
      { label: Tr("Language…"), run: chooseLanguage, enabled: playing },
    ],
  },
});

// The ten slots; where the browser keeps none, a last, disabled item says why.
function slotMenu(items: () => SlotItem[], run: (slot: number) => void): MenuSource {
  return {
    digits: true,
    items: () => {
      const entries: Entry[] = items().map((item, slot) => ({
        label: item.caption,
        // Ten "<empty>" items sound alike: a screen reader hears each with its number.
        name: item.name,
        key: String(slot),
        enabled: () => item.enabled,
        run: () => run(slot),
      }));
      // A second tab has no slots of its own: the playing tab has them.
      const why = core ? slotsMessage() : secondTabOpen ? secondTab().title : null;
      if (why)
        entries.push(...(entries.length ? ["separator" as const] : []), {
          label: why,
          enabled: () => false,
          run: () => undefined,
        });
      return entries;
    },
  };
}

const shopMenu: MenuSource = { items: () => [{ label: menuText(Tr("&Buy")), run: buy, enabled: enabled("buy") }] };

const rosterElement = document.getElementById("roster") as HTMLElement;
const roster = new RosterGrid(rosterElement, {
  play,
  rest,
  selectionChanged: () => command((c) => c.selectionChanged()),
  sort: (column) => command((c) => c.clickHeader(column)),
  contextMenu: (x, y) => {
    if (core && !dialogOpen()) menus.popup(playersMenu, x, y);
  },
});

const panel = new Panel({
  chooseWeight: (name) => command((c) => c.chooseWeight(name)),
  switchSetting: (which, on) => command((c) => c.switchSetting(which, on)),
});

const shop = new ShopList(document.getElementById("shop") as HTMLElement, {
  focus: (index) => core?.setShopFocus(index),
  buy,
  contextMenu: (x, y) => {
    if (core && !dialogOpen()) menus.popup(shopMenu, x, y);
  },
});

// --- Tabs -----------------------------------------------------------------------------

const tabs = [...document.querySelectorAll<HTMLButtonElement>('#tabs [role="tab"]')];
const pages = tabs.map((tab) => document.getElementById(tab.getAttribute("aria-controls") ?? "") as HTMLElement);
let currentTab = 0;

function selectTab(index: number, focus: boolean): void {
  if (index !== currentTab) {
    tabs[currentTab].setAttribute("aria-selected", "false");
    tabs[currentTab].tabIndex = -1;
    pages[currentTab].hidden = true;
    tabs[index].setAttribute("aria-selected", "true");
    tabs[index].tabIndex = 0;
    pages[index].hidden = false;
    currentTab = index;
    // The shop is filled as its page shows, as the desktop's is.
    if (index === 1) command((c) => c.shopShown());
  }
  if (focus) tabs[index].focus();
}

tabs.forEach((tab, index) => {
  tab.addEventListener("click", () => selectTab(index, false));
  tab.addEventListener("keydown", (event) => {
    let next = -1;
    if (event.key === "ArrowRight") next = (index + 1) % tabs.length;
    else if (event.key === "ArrowLeft") next = (index + tabs.length - 1) % tabs.length;
    else if (event.key === "Home") next = 0;
    else if (event.key === "End") next = tabs.length - 1;
    if (next < 0) return;
    event.preventDefault();
    selectTab(next, true);
  });
});

// --- Help and About -------------------------------------------------------------------

function openHelp(): void {
  window.open(helpPage(), "_blank", "noopener");
}

function about(): void {
  if (!core || dialogOpen()) return;
  menus.close(false);
  quietAnnouncer();
  // Run as a command: a file dropped meanwhile waits until the box is closed.
  void core.about(showAbout);
}

// Help > Language…: the player's choice, kept with the page's settings. The catalog is
// fetched while the box's command runs, so nothing else reaches the game meanwhile.
function chooseLanguage(): void {
  const c = core;
  if (!c || dialogOpen()) return;
  menus.close(false);
  quietAnnouncer();
  void useLanguage(c, {
    ask: () => showLanguageBox(language(), languages()).then((chosen) => (chosen === language() ? null : chosen)),
    failed: () =>
      showMessage(
        Tr("The texts of this language could not be loaded. Check the connection, then choose it again."),
        Tr("Goalvanta"),
        "error",
        "ok",
      ),
    keep: true,
  }).then(() => roster.flush());
}

// --- The page's own texts ---------------------------------------------------------------

// Every text of the page that the core does not draw, in the game's language: the menu
// bar, the panel's headers and labels, the tabs, the shop's headers, and the names a
// screen reader hears. In English they are as index.html has them.
function translatePage(): void {
  const text = (selector: string, words: string) => {
    const el = document.querySelector(selector) as HTMLElement;
    if (el.textContent !== words) el.textContent = words;
  };
  const name = (selector: string, words: string) =>
    (document.querySelector(selector) as HTMLElement).setAttribute("aria-label", words);
  const game = Tr("Goalvanta");
  text("header h1", game);
  name("#menubar", game);
  text('#menubar [data-menu="game"]', menuText(TrC("menu", "&Game")));
  text('#menubar [data-menu="load"]', menuText(TrC("menu", "&Load")));
  text('#menubar [data-menu="save"]', menuText(TrC("menu", "&Save")));
  // TRANSLATORS: the page's menu bar's menu of the roster's commands (a phone has no
  // right button for the roster's context menu).
  text('#menubar [data-menu="players"]', TrC("menu", "Players"));
  text('#menubar [data-menu="help"]', menuText(TrC("menu", "&Help")));
  name("#mainplayer", Tr("Main player"));
  text("#mainplayer thead th:first-child", TrC("panel", "Name"));
  text("#mainplayer thead th:last-child", TrC("panel", "Value"));
  text(".weight > span", TrC("label", "Weight"));
  text("#autorest + span", TrC("setting", "AutoRest"));
  text("#selfjudging + span", TrC("setting", "SelfJudging"));
  // TRANSLATORS: what a screen reader calls the row of the three pages' tabs.
  name("#tabs", Tr("Pages"));
  text("#tab-players", TrC("tab", "Players"));
  text("#tab-shop", TrC("tab", "Shop"));
  text("#tab-info", TrC("tab", "Info"));
  name("#roster", Tr("Opponents"));
  name("#shop", Tr("Shop"));
  text("#shop .head .c0", TrC("shop", "Item"));
  text("#shop .head .c1", TrC("shop", "Price"));
  roster.languageChanged();
  const c = core ?? loadedCore;
  if (c) {
    text("#page-info pre", c.infoText());
    panel.sizeWeightBox(c.weightNames());
    panel.showNames(c.panelNames());
  }
}
onLanguage(translatePage);

// --- Keys anywhere on the page --------------------------------------------------------

document.addEventListener("keydown", (event) => {
  if (dialogOpen() || event.defaultPrevented) return;
  const ctrl = (event.ctrlKey || event.metaKey) && !event.altKey;
  if (ctrl && !event.shiftKey) {
    const key = event.key.toLowerCase();
    const run =
      key === "n"
        ? () => command((c) => c.fileNew())
        : key === "o"
          ? fileOpen
          : key === "s"
            ? () => command((c) => c.fileSave())
            : null;
    if (run) {
      event.preventDefault();
      menus.close(false);
      run();
      return;
    }
  }
  if (event.key === "F1" && !ctrl && !event.shiftKey) {
    event.preventDefault();
    openHelp();
  } else if (event.key === "F10" && !event.shiftKey && !ctrl) {
    event.preventDefault();
    menus.focusBar();
  }
});

// --- The browser's screen -------------------------------------------------------------

let busyTimer = 0;
// The busy cursor shows only for a command that takes a while: one that ends within a
// frame or two never restyles the page.
function waitCursor(on: boolean): void {
  if (on) {
    if (!busyTimer) busyTimer = window.setTimeout(() => document.body.classList.add("busy"), 200);
  } else {
    clearTimeout(busyTimer);
    busyTimer = 0;
    document.body.classList.remove("busy");
  }
}

function message(
  text: string,
  caption: string,
  icon: Parameters<Screen["showMessage"]>[2],
  buttons: Parameters<Screen["showMessage"]>[3],
) {
  menus.close(false);
  waitCursor(false);
  quietAnnouncer();
  // What the command changed so far is drawn before the box opens, in the box's own
  // frame: the results of a match show behind its "Game over" or record box at once,
  // not a frame later while the box waits.
  roster.flush();
  // The core knows only that a file or slot was not written; the storage knows why.
  if (text.startsWith("Can not save file.")) {
    const why = storageMessage();
    if (why) text += `\r\n\r\n${why}`;
  }
  return showMessage(text, caption, icon, buttons);
}

const screen: Screen = {
  rosterChanged: () => roster.changed(),
  scrollIntoView: (row) => roster.scrollIntoView(row),
  showMainPlayer: (view) => panel.show(view),
  showStatus: (counts, position) => panel.status(counts, position),
  showShop: (products, focused) => shop.show(products, focused),
  showPlayersPage: () => selectTab(0, false),
  setFileName: (path) => {
    fileName = path;
  },
  showMessage: message,
  // Replaced by the platform's choosers at start.
  openFileName: () => Promise.resolve(null),
  saveFileName: () => Promise.resolve(null),
  waitCursor,
  announce: (text) => announce(text),
};

// What a command changed, for screen readers: polite live regions beside the status
// bar. The same words twice in a row ("Soccer Point already full.") must be heard
// twice: Chromium tells a reader of a region's text only when it changes (a new
// element with the same text is no change), and Orca drops a text that equals the
// last one it was told. So two regions are taken in turn, the other one emptied (each
// sentence is then new text of its own, told whole), and the second one's sentences
// end in a no-break space, which Orca does not speak.
const regions = [...document.querySelectorAll<HTMLElement>("#announcer > p")];
let region = 0;
function announce(text: string): void {
  regions[region].textContent = "";
  region = 1 - region;
  regions[region].textContent = region === 0 ? text : `${text}\u00a0`;
}
// Emptied as a modal box opens: the box takes the page out of a reader's reach, and
// when it closes the regions come back with their text, which a reader would speak
// again.
function quietAnnouncer(): void {
  for (const r of regions) r.textContent = "";
}

// --- Start ------------------------------------------------------------------------------

// How long after the page has loaded a screen reader is first told of the roster's
// focused row: time for it to take in the load and the grid's focus first (Orca lags
// the page by half a second when a page opens).
const ReadersSettleMs = 1500;

async function start(): Promise<void> {
  // The core's download and compilation and the platform's start (the slots read from
  // IndexedDB, the one-tab lock) run side by side; the core touches the storage only
  // once it plays, after both are done.
  let slots: Storage | null = null;
  const storage: Storage = {
    write: (path, bytes) => (slots ? slots.write(path, bytes) : Promise.resolve(false)),
    read: (path, maxBytes) => (slots ? slots.read(path, maxBytes) : Promise.resolve(null)),
    isFile: (path) => !!slots && slots.isFile(path),
    exists: (path) => !!slots && slots.exists(path),
  };
  // The roster has the keyboard from the start, before the core is there: a screen
  // reader that finds the keyboard in the grid when the page has loaded stays in the
  // mode where the arrows go to the page (it would otherwise start reading the whole
  // page aloud, and the arrows would read the page rather than move in the roster).
  rosterElement.focus({ preventScroll: true });
  roster.tellReadersFrom(
    new Promise((told) => {
      const later = () => setTimeout(told, ReadersSettleMs);
      if (document.readyState === "complete") later();
      else addEventListener("load", later, { once: true });
    }),
  );
  const coreWanted = loadCore(screen, storage);
  // The language: a catalog chosen before is fetched beside the core; otherwise the core
  // matches the browser's languages once it is there, and the catalog follows.
  const chosen = chosenLanguage();
  const early = chosen && languages().includes(chosen) ? fetchCatalog(chosen).catch(() => null) : null;
  const languageReady = coreWanted.then(async (c) => {
    loadedCore = c;
    const wanted = wantedLanguage(c);
    await useLanguage(c, { wanted, catalog: wanted === chosen ? early : null });
  });
  languageReady.finally(() => document.documentElement.classList.remove("translating")).catch(() => undefined);
  const platform = await startPlatform();
  slots = platform.storage;
  if (!platform.lock.player) {
    // Another tab plays: this one shows the game's frame with what can be done here, and
    // hands files over to it (a drop goes through the platform; Open… is this tab's own
    // chooser, its file sent the same way). In the game's language.
    await languageReady;
    const notice = showSecondTab();
    secondTabOpen = async () => {
      const path = await platform.openFileName("");
      if (path) await platform.handOver(path);
    };
    platform.onHandOverNews((text) => {
      (document.getElementById("elsewhere-news") as HTMLElement).textContent = text;
    });
    await platform.lock.whenPlayer;
    secondTabOpen = null;
    notice.hidden = true;
    document.body.classList.remove("elsewhere");
    await platform.storage.refresh(); // the other tab may have saved meanwhile
  }
  screen.openFileName = platform.openFileName;
  screen.saveFileName = (name) => platform.saveFileName(name || fileName);
  storageMessage = () => platform.storageMessage();
  slotsMessage = () => platform.slotsMessage();
  const loaded = await coreWanted;
  await languageReady;
  core = loaded;
  roster.setCore(loaded);
  await loaded.start();
  // The desktop's list reports its first current row, which fills the status bar.
  await loaded.selectionChanged();
  roster.flush();
  // For the benchmark: the first rows are in the page; they paint in this frame.
  requestAnimationFrame(() => performance.mark("goalvanta-first-rows"));
  // Unless the player has gone elsewhere meanwhile.
  if (document.activeElement === document.body) rosterElement.focus({ preventScroll: true });
  platform.connect((path) => loaded.openPath(path));
  platform.guardUnload(() => loaded.modified());
  // After the first rows are on screen: what can wait until then.
  requestAnimationFrame(() =>
    setTimeout(() => {
      if (!dialogOpen()) prepareMessages();
      void registerServiceWorker();
    }, 0),
  );
}

// A second tab's Open…: the chosen file goes to the playing tab.
let secondTabOpen: (() => Promise<void>) | null = null;

// The game's frame in a tab that does not play: its menu bar, and in place of the game
// what this tab can do.
function showSecondTab(): HTMLElement {
  const text = (id: string, words: string) => ((document.getElementById(id) as HTMLElement).textContent = words);
  const words = secondTab();
  text("elsewhere-title", words.title);
  text("elsewhere-why", words.why);
  text("elsewhere-open", words.open);
  text("elsewhere-close", words.close);
  const button = document.getElementById("elsewhere-button") as HTMLButtonElement;
  button.textContent = words.openButton;
  button.onclick = fileOpen;
  document.body.classList.add("elsewhere");
  const notice = document.getElementById("elsewhere") as HTMLElement;
  notice.hidden = false;
  return notice;
}

void start().catch((error) => {
  console.error(error);
  document.documentElement.classList.remove("translating");
  void showMessage(`${startFailed()}\r\n${String(error)}`, Tr("Goalvanta"), "error", "ok");
});
