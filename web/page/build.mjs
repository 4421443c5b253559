#!/usr/bin/env node
// Builds the browser edition's static folder:
//   node web/page/build.mjs --core <dir with core.js and core.wasm> --out build/web
// The page's TypeScript is bundled by esbuild (one ES module, minified); the HTML,
// CSS, manifest, icons, help page and the core's two files are copied beside it.
// Nothing here needs the network, and the whole build takes well under a second.
import { build } from "esbuild";
import { copyFileSync, cpSync, existsSync, mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { buildWorker } from "./swbuild.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, "..", "..");

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  if (at === -1) return fallback;
  const value = process.argv[at + 1];
  if (value === undefined || value.startsWith("--")) {
    console.error(`build.mjs: ${name} needs a value`);
    process.exit(2);
  }
  return value;
}

const coreDir = resolve(option("--core", join(root, "build", "wasm", "web")));
const outDir = resolve(option("--out", join(root, "build", "web")));
const started = performance.now();

for (const file of ["core.js", "core.wasm"]) {
  if (!existsSync(join(coreDir, file))) {
    console.error(`build.mjs: ${join(coreDir, file)} is missing: build the core first (cmake --build --preset wasm)`);
    process.exit(1);
  }
}

// The help page: the game's rules from the desktop's help, then the page's own sections
// (help-browser.html here) in place of the desktop's saving, keys and program folder, and their
// headings in the contents.
function helpPage() {
  const desktop = readFileSync(join(root, "data", "goalvanta_help.html"), "utf8");
  const own = readFileSync(join(here, "help-browser.html"), "utf8").replace(/^<!--[\s\S]*?-->\s*/, "");
  const from = desktop.indexOf('<h2 id="saving">');
  const to = desktop.indexOf("<footer>");
  const contents = /<li><a href="#saving">[\s\S]*?<\/ul>/;
  if (from < 0 || to < from || !contents.test(desktop)) {
    console.error("build.mjs: data/goalvanta_help.html no longer has the sections the page's help replaces");
    process.exit(1);
  }
  const headings = [...own.matchAll(/<h2 id="([^"]+)">([^<]+)<\/h2>/g)]
    .map(([, id, title]) => `<li><a href="#${id}">${title}</a></li>`)
    .join("\n    ");
  return (desktop.slice(0, from) + own + desktop.slice(to)).replace(contents, `${headings}\n  </ul>`);
}

// A fresh folder: a file left from an older layout would be served, and cached by
// the service worker, for ever.
rmSync(outDir, { recursive: true, force: true });
mkdirSync(outDir, { recursive: true });

const common = {
  bundle: true,
  format: "esm",
  target: "es2022",
  minify: true,
  sourcemap: false,
  legalComments: "none",
  logLevel: "warning",
};
await build({
  ...common,
  entryPoints: [join(here, "src", "main.ts")],
  outfile: join(outDir, "app.js"),
  // The core's loader is a file of its own, loaded by the page at run time.
  external: ["./core.js"],
});

const copy = (from, to) => copyFileSync(from, join(outDir, to));
copy(join(here, "index.html"), "index.html");
copy(join(here, "style.css"), "style.css");
copy(join(here, "manifest.webmanifest"), "manifest.webmanifest");
writeFileSync(join(outDir, "help.html"), helpPage());
copy(join(coreDir, "core.js"), "core.js");
copy(join(coreDir, "core.wasm"), "core.wasm");
cpSync(join(here, "icons"), join(outDir, "icons"), { recursive: true });

// The service worker last: it lists, and is versioned by, every other file.
await buildWorker(build, outDir, common);

const files = readdirSync(outDir).length;
console.log(`build.mjs: ${outDir} (${files} entries) in ${Math.round(performance.now() - started)} ms`);
