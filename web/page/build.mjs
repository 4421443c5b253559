#!/usr/bin/env node
// Builds the browser edition's static folder:
//   node web/page/build.mjs --core <dir with core.js and core.wasm> --out build/web [--pseudo-locales]
// The page's TypeScript is bundled by esbuild (one ES module, minified); the HTML,
// CSS, manifest, icons, help page and the core's two files are copied beside it.
// For each language of po/LINGUAS (named as its catalog: de, pt_BR) the help page and
// the manifest are made in it from the catalogs, as help.<language>.html and
// manifest.<language>.webmanifest (po/documents.py: po4a and gettext); English stays
// help.html and manifest.webmanifest. The game's catalog of each, compiled beside the
// core (<core>/locale/<language>/LC_MESSAGES/goalvanta.mo, by the wasm preset), is
// copied to locale/<language>.mo for the page to fetch, index.html names the languages
// (<html data-languages>) and holds, in each, the sentences shown where the page's
// code cannot load. With no language besides English, index.html is copied as it is.
// --pseudo-locales adds en_XA and ar_XB, whose every text is a look-alike, for tests.
// Nothing here needs the network.
import { build } from "esbuild";
import { execFile } from "node:child_process";
import {
  copyFileSync,
  cpSync,
  existsSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  readdirSync,
  rmSync,
  writeFileSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";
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
// headings in the contents. In another language both parts are that language's.
function helpPage(desktopPage = join(root, "data", "goalvanta_help.html"), ownPart = join(here, "help-browser.html")) {
  const desktop = readFileSync(desktopPage, "utf8");
  const own = readFileSync(ownPart, "utf8").replace(/^\s*<!--[\s\S]*?-->\s*/, "");
  const from = desktop.indexOf('<h2 id="saving">');
  const to = desktop.indexOf("<footer>");
  const contents = /<li>[^<]*<a href="#saving">[\s\S]*?<\/ul>/;
  if (from < 0 || to < from || !contents.test(desktop)) {
    console.error(`build.mjs: ${desktopPage} no longer has the sections the page's help replaces`);
    process.exit(1);
  }
  const headings = [...own.matchAll(/<h2 id="([^"]+)">([^<]+)<\/h2>/g)]
    .map(([, id, title]) => `<li><a href="#${id}">${title}</a></li>`)
    .join("\n    ");
  return (desktop.slice(0, from) + own + desktop.slice(to)).replace(contents, `${headings}\n  </ul>`);
}

// The languages besides English, and the catalogs that make their documents: each
// language's own, or for a pseudo-locale the template.
const pseudoLocales = process.argv.includes("--pseudo-locales") ? ["en_XA", "ar_XB"] : [];
const po = join(root, "po");
const languages = readFileSync(join(po, "LINGUAS"), "utf8")
  .split("\n")
  .flatMap((line) => line.replace(/#.*/, "").split(/\s+/))
  .filter(Boolean);
const runFile = promisify(execFile);

async function translate(format, master, catalog, language, output) {
  await runFile("python3", [join(po, "documents.py"), "translate", format, master, catalog, language, output]);
}

// The sentences index.html shows where the page's code cannot load (texts.ts, marked for
// the catalogs there), and "default:LTR", which says the language's direction.
async function noticeTexts() {
  const bundled = await build({
    entryPoints: [join(here, "src", "texts.ts")],
    bundle: true,
    format: "esm",
    write: false,
    logLevel: "warning",
  });
  const { CannotStart } = await import(
    `data:text/javascript;base64,${Buffer.from(bundled.outputFiles[0].text).toString("base64")}`
  );
  return CannotStart;
}

const escapeHtml = (text) => text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");

// The notice's words in `language`, as index.html has them in English.
async function noticeTemplate(language, english) {
  const catalog = pseudoLocales.includes(language) ? join(po, "goalvanta.pot") : join(po, `${language}.po`);
  const wanted = [...Object.values(english), "default:LTR"];
  const child = execFile("python3", [join(po, "documents.py"), "messages", catalog, language]);
  child.stdin.end(JSON.stringify(wanted));
  let out = "";
  child.stdout.on("data", (chunk) => (out += chunk));
  const code = await new Promise((done) => child.on("close", done));
  if (code !== 0) throw new Error(`documents.py messages ${language} failed`);
  const said = JSON.parse(out);
  // %1$s and %3$s are commands, %2$s an address, as in the English.
  const values = ["<code>./dev.sh web serve</code>", "http://127.0.0.1:8080", "<code>python3 -m http.server</code>"];
  let next = 0;
  const fromFile = escapeHtml(said[english.fromFile]).replace(
    /%(?:(\d+)\$)?s/g,
    (_, n) => values[n ? Number(n) - 1 : next++] ?? "",
  );
  const dir = said["default:LTR"] === "default:RTL" ? "rtl" : "ltr";
  return (
    `<template data-language="${language}" data-dir="${dir}"><h1 id="cannot-start-title">${escapeHtml(said[english.title])}</h1>` +
    `<p class="from-file-only">${fromFile}</p><p class="not-from-file">${escapeHtml(said[english.notFromFile])}</p></template>`
  );
}

async function translatedDocuments(language, work) {
  const pseudo = pseudoLocales.includes(language);
  const help = pseudo ? join(po, "help", "goalvanta-help.pot") : join(po, "help", `${language}.po`);
  const desktop = join(work, `desktop.${language}.html`);
  const own = join(work, `browser.${language}.html`);
  await Promise.all([
    translate("xhtml", join(root, "data", "goalvanta_help.html"), help, language, desktop),
    translate("xhtml", join(here, "help-browser.html"), help, language, own),
    translate(
      "webmanifest",
      join(here, "manifest.webmanifest"),
      pseudo ? join(po, "goalvanta.pot") : join(po, `${language}.po`),
      language,
      join(outDir, `manifest.${language}.webmanifest`),
    ),
  ]);
  writeFileSync(join(outDir, `help.${language}.html`), helpPage(desktop, own));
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
const allLanguages = [...languages, ...pseudoLocales];
if (allLanguages.length === 0) copy(join(here, "index.html"), "index.html");
else {
  const english = await noticeTexts();
  const templates = await Promise.all(allLanguages.map((language) => noticeTemplate(language, english)));
  const page = readFileSync(join(here, "index.html"), "utf8")
    .replace('<html lang="en">', `<html lang="en" data-languages="${allLanguages.join(" ")}">`)
    .replace("</body>", `${templates.join("\n")}\n</body>`);
  writeFileSync(join(outDir, "index.html"), page);
  mkdirSync(join(outDir, "locale"));
  for (const language of allLanguages) {
    const mo = join(coreDir, "locale", language, "LC_MESSAGES", "goalvanta.mo");
    if (!existsSync(mo)) {
      console.error(`build.mjs: ${mo} is missing: build the catalogs first (cmake --build --preset wasm)`);
      process.exit(1);
    }
    copy(mo, join("locale", `${language}.mo`));
  }
}
copy(join(here, "style.css"), "style.css");
copy(join(here, "manifest.webmanifest"), "manifest.webmanifest");
writeFileSync(join(outDir, "help.html"), helpPage());
copy(join(coreDir, "core.js"), "core.js");
copy(join(coreDir, "core.wasm"), "core.wasm");
cpSync(join(here, "icons"), join(outDir, "icons"), { recursive: true });
const work = mkdtempSync(join(tmpdir(), "goalvanta-documents-"));
try {
  await Promise.all([...languages, ...pseudoLocales].map((language) => translatedDocuments(language, work)));
} finally {
  rmSync(work, { recursive: true, force: true });
}

// The service worker last: it lists, and is versioned by, every other file.
await buildWorker(build, outDir, common);

const files = readdirSync(outDir).length;
console.log(`build.mjs: ${outDir} (${files} entries) in ${Math.round(performance.now() - started)} ms`);
