// Runs binding.test.mjs against a build of the page's core module:
//   node run.mjs BUILD_WEB_DIR
// core.ts (TypeScript) is turned into plain JavaScript beside the module first, with
// the page's own esbuild (web/page/node_modules: `npm ci` there).
import { mkdirSync } from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const source = path.resolve(here, "../..");
const buildWeb = path.resolve(process.argv[2] ?? path.join(source, "build/wasm/web"));
const require = createRequire(path.join(source, "web/page/package.json"));
const esbuild = require("esbuild");

const out = path.join(buildWeb, "test");
mkdirSync(out, { recursive: true });
esbuild.buildSync({
  entryPoints: [path.join(source, "web/page/src/core.ts")],
  outfile: path.join(out, "core-api.mjs"),
  format: "esm",
  target: "node20",
  logLevel: "warning",
});
// emscripten's node code (in the checked build) is CommonJS.
globalThis.require = require;
globalThis.__dirname = buildWeb;
process.env.GOALVANTA_CORE_API = pathToFileURL(path.join(out, "core-api.mjs")).href;
process.env.GOALVANTA_CORE_JS = pathToFileURL(path.join(buildWeb, "core.js")).href;
process.env.GOALVANTA_CORE_WASM = path.join(buildWeb, "core.wasm");
process.env.GOALVANTA_SOURCE_DIR = source;
await import(pathToFileURL(path.join(here, "binding.test.mjs")).href);
