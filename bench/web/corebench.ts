// The core's own side of the web benchmark, run inside the benchmarked page: a second
// instance of core.wasm through core.ts, as the page calls it (Asyncify and the glue
// included), on a screen that draws nothing and a storage in memory. bench.mjs bundles
// this file and calls window.goalvantaCoreBench(runs) after it has timed the page.
import { loadCore, type Screen, type Storage } from "../../web/page/src/core";

const screen: Screen = {
  rosterChanged() {},
  scrollIntoView() {},
  showMainPlayer() {},
  showStatus() {},
  showShop(products) {
    offers = products.map((product) => product.item);
  },
  showPlayersPage() {},
  setFileName() {},
  showMessage: async () => "ok",
  openFileName: async () => null,
  saveFileName: async () => "/save/1/bench.gvs",
  waitCursor() {},
  announce() {},
};
let offers: string[] = [];
const files = new Map<string, Uint8Array>();
const storage: Storage = {
  write: async (path, bytes) => (files.set(path, bytes.slice()), true),
  read: async (path, max) => files.get(path)?.slice(0, max) ?? null,
  isFile: (path) => files.has(path),
  exists: (path) => files.has(path),
};

async function median(runs: number, body: () => Promise<unknown>, before: () => Promise<unknown> = async () => {}) {
  const spans: number[] = [];
  for (let i = 0; i < runs; i++) {
    await before();
    const t = performance.now();
    await body();
    spans.push(performance.now() - t);
  }
  spans.sort((a, b) => a - b);
  return spans[Math.floor(runs / 2)];
}

declare global {
  interface Window {
    goalvantaCoreBench(runs: number, slots: Record<string, number[]>): Promise<Record<string, number>>;
  }
}

// `slots`: the page benchmark's saved games (slot path: bytes), the same states here.
window.goalvantaCoreBench = async (runs, slots) => {
  for (const [path, bytes] of Object.entries(slots)) files.set(path, new Uint8Array(bytes));
  const t0 = performance.now();
  const core = await loadCore(screen, storage, { url: new URL("core.js", location.href).href });
  const load = performance.now() - t0;
  const t1 = performance.now();
  await core.start();
  const start = performance.now() - t1;
  const inShop = async (slot: number, item: RegExp) => {
    await core.loadSlot(slot);
    await core.shopShown();
    core.setShopFocus(offers.findIndex((offer) => item.test(offer)));
  };
  const figures: Record<string, number> = {
    "load (fetch from cache, compile, instantiate)": load,
    start,
    "new game": await median(runs, () => core.menuNew()),
    "header: vs Result": await median(runs, () => core.clickHeader(0)),
    "header: Soccer Point": await median(runs, () => core.clickHeader(1)),
    "select the poorest": await median(runs, () => core.selectPoorest()),
    "select the next unknown": await median(
      runs,
      () => core.selectNextUnknown(),
      () => core.loadSlot(6),
    ),
    rest: await median(
      runs,
      () => core.rest(),
      () => core.loadSlot(4),
    ),
    "shop shown": await median(runs, () => core.shopShown()),
    "buy x2 weight": await median(
      runs,
      () => core.buy(),
      () => inShop(5, /x2 weight/),
    ),
    investigate: await median(
      runs,
      () => core.buy(),
      () => inShop(6, /nvestigat/),
    ),
    "select all": await median(
      runs,
      async () => core.selectAll(),
      () => core.loadSlot(3),
    ),
    "select all, play": await median(
      runs,
      () => core.play(),
      async () => {
        await core.loadSlot(3);
        core.selectAll();
      },
    ),
    "load a slot": await median(runs, () => core.loadSlot(2)),
    "save to a slot (rewrite, Ok)": await median(runs, () => core.saveSlot(2)),
    "an empty command (status bar)": await median(runs, () => core.selectionChanged()),
  };
  return figures;
};
