// How long the page's core takes for its commands, in node, through core.ts as the
// page calls it (Asyncify's suspensions and the JS glue included):
//   node --no-experimental-fetch web/binding/measure.mjs [BUILD_WEB_DIR...]
// Used for the figures in ARCHITECTURE.md; the page's own budget is checked by bench/.
import { mkdirSync, readFileSync } from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { gzipSync } from "node:zlib";

const here = path.dirname(fileURLToPath(import.meta.url));
const source = path.resolve(here, "../..");
const require = createRequire(path.join(source, "web/page/package.json"));
const esbuild = require("esbuild");
const api = path.join(source, "build/wasm/measure/core-api.mjs");
mkdirSync(path.dirname(api), { recursive: true });
esbuild.buildSync({
  entryPoints: [path.join(source, "web/page/src/core.ts")],
  outfile: api,
  format: "esm",
  target: "node20",
  logLevel: "warning",
});
const { loadCore } = await import(pathToFileURL(api).href);

const screen = {
  rosterChanged() {},
  scrollIntoView() {},
  showMainPlayer() {},
  showStatus() {},
  showShop() {},
  showPlayersPage() {},
  setFileName() {},
  showMessage: async () => "ok",
  openFileName: async () => null,
  saveFileName: async () => "/save/1/measure.sav",
  waitCursor() {},
};
const files = new Map();
const storage = {
  write: async (p, bytes) => (files.set(p, bytes), true),
  read: async (p, max) => files.get(p)?.slice(0, max) ?? null,
  isFile: (p) => files.has(p),
  exists: (p) => files.has(p),
};

// The median of `times` runs of `body`, in milliseconds; `before` (not timed) sets
// each run up.
async function median(times, body, before = async () => {}) {
  const spans = [];
  for (let i = 0; i < times; i++) {
    await before();
    const t = performance.now();
    await body();
    spans.push(performance.now() - t);
  }
  spans.sort((a, b) => a - b);
  return spans[Math.floor(times / 2)];
}

const size = (file) => {
  const bytes = readFileSync(file);
  return `${(bytes.length / 1024).toFixed(1)} KB (${(gzipSync(bytes, { level: 9 }).length / 1024).toFixed(1)} KB gz)`;
};

for (const dir of process.argv.slice(2).length ? process.argv.slice(2) : [path.join(source, "build/wasm/web")]) {
  const wasmBinary = readFileSync(path.join(dir, "core.wasm"));
  const t0 = performance.now();
  const core = await loadCore(screen, storage, { url: pathToFileURL(path.join(dir, "core.js")).href, wasmBinary });
  const loaded = performance.now() - t0;
  await core.start();
  // A build without Asyncify (measured for comparison) cannot ask anything.
  const asks = readFileSync(path.join(dir, "core.js"), "utf8").includes("instrumentWasmExports");
  if (asks) await core.fileSaveAs();
  const figures = {
    "load (compile + instantiate)": loaded,
    "new game": await median(200, () => core.menuNew()),
    "sort by a header": await median(500, () => core.clickHeader(1)),
    "one match": await median(
      200,
      () => core.play(),
      async () => {
        await core.menuNew();
        core.select(499, "only");
      },
    ),
    "an empty command (status bar)": await median(1000, () => core.selectionChanged()),
  };
  if (asks) {
    figures["save: compose + write (suspends once)"] = await median(300, () => core.fileSave());
    await core.saveSlot(0);
    figures["load: read + parse (suspends once)"] = await median(300, () => core.loadSlot(0));
  }
  console.log(`${dir}\n  core.wasm ${size(path.join(dir, "core.wasm"))}, core.js ${size(path.join(dir, "core.js"))}`);
  for (const [name, ms] of Object.entries(figures)) console.log(`  ${name.padEnd(40)} ${ms.toFixed(3)} ms`);
}
