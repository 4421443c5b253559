// The game's core (C++ compiled to WebAssembly) as the page sees it. This file alone
// knows about emscripten: the module's factory, its exports, its memory and Asyncify.
//
// The core asks its questions synchronously (a message's answer, a file name, a save
// written); the page answers with promises. Asyncify suspends the core's stack while
// a promise is pending and resumes it when the promise settles, so a command's steps
// run in the same order as on the desktop. Until then the command is still running:
// further commands are ignored (as a modal box blocks the desktop's window) and files
// from outside wait their turn.

export type Icon = "information" | "warning" | "error" | "question";
export type Buttons = "ok" | "okcancel" | "yesnocancel";
export type Answer = "ok" | "yes" | "no" | "cancel";
export interface PanelRow {
  name: string;
  value: string;
}
export interface MainPlayerView {
  rows: PanelRow[]; // six: Soccer Point, Wins, MaxWins, Money, Shoes, Sponsor
  autoRest: { checked: boolean; enabled: boolean };
  selfJudging: { checked: boolean; enabled: boolean };
  weights: string[];
  selectedWeight: number; // -1 none
}
export interface ShopProduct {
  item: string;
  price: string;
}
export interface SlotItem {
  caption: string;
  enabled: boolean;
  name: string; // what a screen reader hears: "Slot 3, <empty>"
}

// What the page does for the core (the browser's screen). Called synchronously by the
// core except where a Promise is returned (those suspend the core until settled). An
// exception thrown by a synchronous call is logged and does not reach the core; a
// promise that rejects counts as the cautious answer (Cancel, no file, not written).
export interface Screen {
  rosterChanged(): void; // rows' contents/count/selection/focus/sort mark changed: redraw rows in view
  scrollIntoView(row: number): void; // make `row` fully visible
  showMainPlayer(view: MainPlayerView): void;
  showStatus(counts: string, position: string): void;
  showShop(products: ShopProduct[], focused: number): void; // the offer the keyboard is on, -1 none
  showPlayersPage(): void;
  setFileName(path: string): void;
  showMessage(text: string, caption: string, icon: Icon, buttons: Buttons): Promise<Answer>; // text uses "\r\n"
  openFileName(fileName: string): Promise<string | null>; // a path the Storage can read, or null
  saveFileName(fileName: string): Promise<string | null>; // a path Storage.write will save to a user file
  waitCursor(on: boolean): void;
  announce(text: string): void; // what a command changed, for screen readers only
}
// Where bytes live. Paths: "/slots/00savedata.sav".."/slots/09savedata.sav", "/open/…"
// (a file the user chose or dropped), "/save/…" (a file the user chose to save to).
export interface Storage {
  write(path: string, bytes: Uint8Array): Promise<boolean>; // all or nothing; false with the old bytes kept
  read(path: string, maxBytes: number): Promise<Uint8Array | null>;
  isFile(path: string): boolean;
  exists(path: string): boolean;
}

// The language a command puts in use: a catalog's bytes (a .mo file; null for
// English) and the separator the digits of numbers are grouped with.
export interface LanguageChoice {
  catalog: Uint8Array | null;
  groupSeparator: string;
}

export type EnabledCommand = "game" | "rest" | "buy" | "selectPoorest" | "selectNextUnknown";
export type SelectMode = "only" | "toggle" | "range" | "add";

export interface Core {
  // Reads for drawing (synchronous).
  rowCount(): number;
  rowText(row: number, column: number): string; // column 0 the result's name, 1 points or "unknown"
  rowSpoken(row: number): string; // the row as a screen reader names it, cells and place
  rowResult(row: number): number; // 0 none, 1 won, 2 drew, 3 lost: the icon
  isSelected(row: number): boolean;
  focusedRow(): number; // -1 none
  sortColumn(): number;
  sortDown(): boolean;
  columnCaptions(): string[]; // the headers, the sort column's with its mark ("▼"/"▲")
  enabled(cmd: EnabledCommand): boolean;
  modified(): boolean;
  gameOver(): boolean;
  commandRunning(): boolean;
  loadSlotItems(): SlotItem[];
  saveSlotItems(): SlotItem[];
  // Selection and focus, kept in the core (ignored while a command runs). The page
  // redraws on rosterChanged and calls selectionChanged() for the status bar.
  select(row: number, mode: SelectMode): void; // + focus; range/add from the anchor
  selectAll(): void;
  setFocus(row: number): void; // focus alone (Ctrl+arrows)
  setShopFocus(index: number): void; // -1 none; the offer Buy buys
  // Commands: each runs through the core's one command door and resolves when it
  // and its dialogs end. While one runs, further ones resolve at once, doing nothing.
  start(): Promise<void>; // the window's first activation: the first game
  play(): Promise<void>;
  rest(): Promise<void>;
  buy(): Promise<void>;
  selectPoorest(): Promise<void>;
  selectNextUnknown(): Promise<void>;
  clickHeader(column: number): Promise<void>;
  chooseWeight(name: string): Promise<void>;
  switchSetting(which: "autoRest" | "selfJudging", on: boolean): Promise<void>;
  selectionChanged(): Promise<void>; // the status bar after the page changed selection/focus
  shopShown(): Promise<void>; // the Shop tab was shown: the offers are refilled, as on the desktop
  menuNew(): Promise<void>; // Game > New: a new game, no question (as the desktop's item)
  fileNew(): Promise<void>; // Ctrl+N: "It is changed. Save file?" first
  fileOpen(): Promise<void>;
  fileSave(): Promise<void>;
  fileSaveAs(): Promise<void>;
  loadSlot(slot: number): Promise<void>;
  saveSlot(slot: number): Promise<void>;
  // A page-only dialog (About) run as a command: files from outside wait until
  // `show` settles, and other commands are ignored meanwhile.
  about(show: () => Promise<void>): Promise<void>;
  // The game's language. `choose` runs as a command (the page's own dialog, the
  // catalog's download: files from outside wait, other commands are ignored); the
  // language it resolves to is put in use and every view of the core is drawn anew in
  // it (the panel, the status bar, the shop, the headers, the rows). Nothing changes
  // when it resolves null. False when the bytes are no catalog: English then. May be
  // called before start(): the first game is then in that language.
  language(choose: () => Promise<LanguageChoice | null>): Promise<boolean>;
  // The language's words, from the catalog in use (synchronous; English without one).
  tr(id: string, context?: string): string;
  // `pattern` with its placeholders ("%s" in order, "%2$s" by number) filled.
  format(pattern: string, values: readonly string[]): string;
  rightToLeft(): boolean;
  // Which catalog of `available` speaks to a player who wants `wanted` (most wanted
  // first, as navigator.languages); "" for English.
  chooseLanguage(wanted: readonly string[], available: readonly string[]): string;
  // The Info page's text: the sponsors and the wins that earn each.
  infoText(): string;
  // Every weight's name, owned or not, in the weights' order.
  weightNames(): string[];
  // The main player panel's six row names, before a game fills the panel.
  panelNames(): string[];
  // A file from outside (drop, launch queue, another tab): loaded as a dropped file
  // is on the desktop (a refused one changes nothing and says "Can not open file.").
  // While a command runs, or before start(), it waits its turn; resolves once it was
  // opened: "loaded", or "refused" (the core said why), or at once "full" when too
  // many files wait already (nothing was shown).
  openPath(path: string): Promise<OpenResult>;
}
export type OpenResult = "loaded" | "refused" | "full";

export interface LoadOptions {
  url?: string; // core.js; by default beside the page
  wasmBinary?: ArrayBuffer | Uint8Array; // core.wasm's bytes, where it cannot be fetched (node)
}

// The exports of core.js (see web/binding/Binding.cpp).
interface Module {
  HEAPU8: Uint8Array;
  ccall(name: string, ret: "number", types: string[], args: number[], opts: { async: true }): number | Promise<number>;
  UTF8ToString(at: number): string;
  lengthBytesUTF8(text: string): number;
  stringToUTF8(text: string, at: number, size: number): void;
  _malloc(size: number): number;
  _free(at: number): void;
  _gv_row_count(): number;
  _gv_row_text(row: number, column: number): number;
  _gv_row_spoken(row: number): number;
  _gv_row_result(row: number): number;
  _gv_is_selected(row: number): number;
  _gv_focused_row(): number;
  _gv_sort_column(): number;
  _gv_sort_down(): number;
  _gv_column_captions(): number;
  _gv_enabled(which: number): number;
  _gv_modified(): number;
  _gv_game_over(): number;
  _gv_command_running(): number;
  _gv_slot_items(load: number): number;
  _gv_select(row: number, mode: number): void;
  _gv_select_all(): void;
  _gv_set_focus(row: number): void;
  _gv_set_shop_focus(index: number): void;
  _gv_accept_path(path: number): number;
  _gv_info_text(): number;
  _gv_weight_names(): number;
  _gv_panel_names(): number;
  _gv_use_catalog(bytes: number, size: number): number;
  _gv_set_group_separator(separator: number): void;
  _gv_right_to_left(): number;
  _gv_tr(context: number, id: number): number;
  _gv_format(pattern: number, values: number): number;
  _gv_choose_language(wanted: number, available: number): number;
  _gv_take_pending_path(): number;
}

// What library.js calls (Module.gvHost).
interface Host {
  rosterChanged(): void;
  scrollIntoView(row: number): void;
  showMainPlayer(packed: string): void;
  showStatus(counts: string, position: string): void;
  showShop(packed: string, focused: number): void;
  showPlayersPage(): void;
  setFileName(path: string): void;
  waitCursor(on: boolean): void;
  announce(text: string): void;
  isFile(path: string): boolean;
  exists(path: string): boolean;
  showMessage(text: string, caption: string, icon: number, buttons: number): Promise<number>;
  openFileName(fileName: string): Promise<string | null>;
  saveFileName(fileName: string): Promise<string | null>;
  write(path: string, bytes: Uint8Array): Promise<boolean>;
  read(path: string, maxBytes: number): Promise<Uint8Array | null>;
  failed(error: unknown): void;
}

// The core's numbers for its commands (TWebCommand in Binding.cpp).
enum Command {
  Start = 0,
  Play,
  Rest,
  Buy,
  SelectPoorest,
  SelectNextUnknown,
  ClickHeader,
  ChooseWeight,
  SwitchAutoRest,
  SwitchSelfJudging,
  SelectionChanged,
  MenuNew,
  FileNew,
  FileOpen,
  FileSave,
  FileSaveAs,
  LoadSlot,
  SaveSlot,
  OpenPath,
  ShopShown,
  Relanguage,
}

const Icons: Icon[] = ["information", "warning", "error", "question"];
const ButtonSets: Buttons[] = ["ok", "okcancel", "yesnocancel"];
const Answers: Record<Answer, number> = { ok: 0, yes: 1, no: 2, cancel: 3 };
const Enabled: Record<EnabledCommand, number> = {
  game: 0,
  rest: 1,
  buy: 2,
  selectPoorest: 3,
  selectNextUnknown: 4,
};
const Modes: Record<SelectMode, number> = { only: 0, toggle: 1, range: 2, add: 3 };
// What the core packs its lists with (see WebScreen.cpp).
const FieldEnd = "\x1f";
const RecordEnd = "\x1e";

function unpackPanel(packed: string): MainPlayerView {
  const records = packed.split(RecordEnd);
  const rows = records.slice(0, 6).map((r) => {
    const [name, value] = r.split(FieldEnd);
    return { name, value };
  });
  const flags = records[6].split(FieldEnd);
  return {
    rows,
    autoRest: { checked: flags[0] === "1", enabled: flags[1] === "1" },
    selfJudging: { checked: flags[2] === "1", enabled: flags[3] === "1" },
    selectedWeight: Number(flags[4]),
    weights: records[7] === "" ? [] : records[7].split(FieldEnd),
  };
}

function unpackShop(packed: string): ShopProduct[] {
  if (packed === "") return [];
  return packed.split(RecordEnd).map((r) => {
    const [item, price] = r.split(FieldEnd);
    return { item, price };
  });
}

function unpackSlots(packed: string): SlotItem[] {
  return packed
    .split(RecordEnd)
    .filter((r) => r !== "")
    .map((r) => {
      const [caption, enabled, name] = r.split(FieldEnd);
      return { caption, enabled: enabled === "1", name };
    });
}

// A synchronous call of the page's must not throw into the core: the core would be
// left in the middle of a command.
function guarded<A extends unknown[], R>(fn: (...args: A) => R, fallback: R): (...args: A) => R {
  return (...args: A) => {
    try {
      return fn(...args);
    } catch (error) {
      console.error("goalvanta: the page failed in a call from the core", error);
      return fallback;
    }
  };
}

export async function loadCore(screen: Screen, storage: Storage, options: LoadOptions = {}): Promise<Core> {
  const host: Host = {
    rosterChanged: guarded(() => screen.rosterChanged(), undefined),
    scrollIntoView: guarded((row: number) => screen.scrollIntoView(row), undefined),
    showMainPlayer: guarded((packed: string) => screen.showMainPlayer(unpackPanel(packed)), undefined),
    showStatus: guarded((counts: string, position: string) => screen.showStatus(counts, position), undefined),
    showShop: guarded((packed: string, focused: number) => screen.showShop(unpackShop(packed), focused), undefined),
    showPlayersPage: guarded(() => screen.showPlayersPage(), undefined),
    setFileName: guarded((path: string) => screen.setFileName(path), undefined),
    waitCursor: guarded((on: boolean) => screen.waitCursor(on), undefined),
    announce: guarded((text: string) => screen.announce(text), undefined),
    isFile: guarded((path: string) => storage.isFile(path), false),
    exists: guarded((path: string) => storage.exists(path), false),
    showMessage: async (text, caption, icon, buttons) =>
      Answers[await screen.showMessage(text, caption, Icons[icon] ?? "information", ButtonSets[buttons] ?? "ok")] ??
      Answers.cancel,
    openFileName: (fileName) => screen.openFileName(fileName),
    saveFileName: (fileName) => screen.saveFileName(fileName),
    write: (path, bytes) => storage.write(path, bytes),
    read: (path, maxBytes) => storage.read(path, maxBytes),
    failed: (error) => console.error("goalvanta: the page failed to answer the core", error),
  };

  const url = options.url ?? new URL("core.js", globalThis.document?.baseURI ?? import.meta.url).href;
  const factory = (await import(/* @vite-ignore */ url)).default as (init: object) => Promise<Module>;
  const init: Record<string, unknown> = { gvHost: host };
  if (options.wasmBinary) init.wasmBinary = options.wasmBinary;
  const m = await factory(init);

  // A command of the core, a waiting file's opening or the About box is under way.
  let busy = false;
  let aboutOpen = false;
  let started = false;
  // Those waiting for the files the core holds back, in the core's order.
  const waiting: Array<(result: OpenResult) => void> = [];

  // `text` as a C string in the core's memory, for the caller to free.
  function cString(text: string): number {
    const size = m.lengthBytesUTF8(text) + 1;
    const at = m._malloc(size);
    m.stringToUTF8(text, at, size);
    return at;
  }

  function withString<R>(text: string, body: (at: number) => R): R {
    const at = cString(text);
    try {
      return body(at);
    } finally {
      m._free(at);
    }
  }

  // Runs one command in the core, waiting for whatever it suspends on.
  async function runInCore(command: Command, arg: number, text: string | null): Promise<number> {
    const at = text === null ? 0 : cString(text);
    try {
      return await m.ccall("gv_command", "number", ["number", "number", "number"], [command, arg, at], {
        async: true,
      });
    } finally {
      if (at !== 0) m._free(at);
    }
  }

  // The files that waited, one at a time in their order, once nothing runs.
  async function openWaiting(): Promise<void> {
    while (!busy) {
      const taken = m._gv_take_pending_path();
      if (taken === 0) break;
      const path = m.UTF8ToString(taken);
      const settle = waiting.shift();
      busy = true;
      let loaded = false;
      try {
        loaded = (await runInCore(Command.OpenPath, 0, path)) === 1;
      } finally {
        busy = false;
      }
      settle?.(loaded ? "loaded" : "refused");
    }
  }

  // Whether the page's input must wait: a command, a file opening or the About box.
  const occupied = () => busy || m._gv_command_running() !== 0;

  async function exclusive<R>(body: () => Promise<R>, ignored: R): Promise<R> {
    if (occupied()) return ignored;
    busy = true;
    let result: R;
    try {
      result = await body();
    } finally {
      busy = false;
    }
    await openWaiting();
    return result;
  }

  // Two texts in the core's memory at once, for a call that takes both.
  function withStrings<R>(a: string, b: string, body: (a: number, b: number) => R): R {
    return withString(a, (at) => withString(b, (bt) => body(at, bt)));
  }

  async function command(id: Command, arg = 0, text: string | null = null): Promise<number> {
    if (id !== Command.Start && !started) return 0;
    return exclusive(() => runInCore(id, arg, text), 0);
  }

  const core: Core = {
    rowCount: () => m._gv_row_count(),
    rowText: (row, column) => m.UTF8ToString(m._gv_row_text(row, column)),
    rowSpoken: (row) => m.UTF8ToString(m._gv_row_spoken(row)),
    rowResult: (row) => m._gv_row_result(row),
    isSelected: (row) => m._gv_is_selected(row) !== 0,
    focusedRow: () => m._gv_focused_row(),
    sortColumn: () => m._gv_sort_column(),
    sortDown: () => m._gv_sort_down() !== 0,
    columnCaptions: () => m.UTF8ToString(m._gv_column_captions()).split(FieldEnd),
    enabled: (cmd) => !occupied() && m._gv_enabled(Enabled[cmd]) !== 0,
    modified: () => m._gv_modified() !== 0,
    gameOver: () => m._gv_game_over() !== 0,
    // The core's own count, which holds while a command waits for the page.
    commandRunning: () => aboutOpen || m._gv_command_running() !== 0,
    loadSlotItems: () => unpackSlots(m.UTF8ToString(m._gv_slot_items(1))),
    saveSlotItems: () => unpackSlots(m.UTF8ToString(m._gv_slot_items(0))),

    select: (row, mode) => {
      if (!occupied()) m._gv_select(row, Modes[mode]);
    },
    selectAll: () => {
      if (!occupied()) m._gv_select_all();
    },
    setFocus: (row) => {
      if (!occupied()) m._gv_set_focus(row);
    },
    setShopFocus: (index) => {
      if (!occupied()) m._gv_set_shop_focus(index);
    },

    start: async () => {
      if (started) return;
      await command(Command.Start);
      started = true;
      await openWaiting();
    },
    play: async () => void (await command(Command.Play)),
    rest: async () => void (await command(Command.Rest)),
    buy: async () => void (await command(Command.Buy)),
    selectPoorest: async () => void (await command(Command.SelectPoorest)),
    selectNextUnknown: async () => void (await command(Command.SelectNextUnknown)),
    clickHeader: async (column) => void (await command(Command.ClickHeader, column)),
    chooseWeight: async (name) => void (await command(Command.ChooseWeight, 0, name)),
    switchSetting: async (which, on) =>
      void (await command(which === "autoRest" ? Command.SwitchAutoRest : Command.SwitchSelfJudging, on ? 1 : 0)),
    selectionChanged: async () => void (await command(Command.SelectionChanged)),
    shopShown: async () => void (await command(Command.ShopShown)),
    menuNew: async () => void (await command(Command.MenuNew)),
    fileNew: async () => void (await command(Command.FileNew)),
    fileOpen: async () => void (await command(Command.FileOpen)),
    fileSave: async () => void (await command(Command.FileSave)),
    fileSaveAs: async () => void (await command(Command.FileSaveAs)),
    loadSlot: async (slot) => void (await command(Command.LoadSlot, slot)),
    saveSlot: async (slot) => void (await command(Command.SaveSlot, slot)),
    about: async (show) => {
      await exclusive(async () => {
        aboutOpen = true;
        try {
          await show();
        } catch (error) {
          console.error("goalvanta: the About box failed", error);
        } finally {
          aboutOpen = false;
        }
      }, undefined);
    },
    language: (choose) =>
      exclusive(async () => {
        let choice: LanguageChoice | null = null;
        aboutOpen = true;
        try {
          choice = await choose();
        } finally {
          aboutOpen = false;
        }
        if (!choice) return false;
        const bytes = choice.catalog;
        let sound: boolean;
        if (bytes && bytes.length > 0) {
          const at = m._malloc(bytes.length);
          m.HEAPU8.set(bytes, at);
          try {
            sound = m._gv_use_catalog(at, bytes.length) !== 0;
          } finally {
            m._free(at);
          }
        } else sound = m._gv_use_catalog(0, 0) !== 0;
        withString(choice.groupSeparator, (at) => m._gv_set_group_separator(at));
        await runInCore(Command.Relanguage, 0, null);
        return sound;
      }, false),
    tr: (id, context = "") => withStrings(context, id, (c, i) => m.UTF8ToString(m._gv_tr(c, i))),
    format: (pattern, values) =>
      withStrings(pattern, values.join(FieldEnd), (p, v) => m.UTF8ToString(m._gv_format(p, v))),
    rightToLeft: () => m._gv_right_to_left() !== 0,
    chooseLanguage: (wanted, available) =>
      withStrings(wanted.join(FieldEnd), available.join(FieldEnd), (w, a) =>
        m.UTF8ToString(m._gv_choose_language(w, a)),
      ),
    infoText: () => m.UTF8ToString(m._gv_info_text()),
    weightNames: () => m.UTF8ToString(m._gv_weight_names()).split(FieldEnd),
    panelNames: () => m.UTF8ToString(m._gv_panel_names()).split(FieldEnd),
    openPath: async (path) => {
      if (started && !occupied()) return (await command(Command.OpenPath, 0, path)) === 1 ? "loaded" : "refused";
      // Held back by the core until nothing runs, as on the desktop.
      if (withString(path, (at) => m._gv_accept_path(at)) === 0) return "full";
      return new Promise<OpenResult>((resolve) => waiting.push(resolve));
    },
  };
  return core;
}
