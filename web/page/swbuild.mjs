// What build.mjs hands the service worker (src/sw.ts) when it bundles it:
//
//   import { buildVersion, precacheFiles } from "./swbuild.mjs";
//   // after every other file is in outDir:
//   await build({ ..., entryPoints: ["src/sw.ts"], outfile: join(outDir, "sw.js"),
//     define: { __BUILD_VERSION__: JSON.stringify(buildVersion(outDir)),
//               __PRECACHE_FILES__: JSON.stringify(precacheFiles(outDir)) } });
//
// The version is a hash of every file the worker caches, so sw.js changes exactly when
// the app does.
import { createHash } from "node:crypto";
import { readFileSync, readdirSync, statSync } from "node:fs";
import { join, relative, sep } from "node:path";

function walk(dir) {
  const files = [];
  for (const name of readdirSync(dir).sort()) {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) files.push(...walk(path));
    else files.push(path);
  }
  return files;
}

// Every file of the built folder but the worker itself, relative, with "/" between parts.
export function precacheFiles(outDir) {
  return walk(outDir)
    .map((path) => relative(outDir, path).split(sep).join("/"))
    .filter((file) => file !== "sw.js" && !file.endsWith(".map"));
}

export function buildVersion(outDir) {
  const hash = createHash("sha256");
  for (const file of precacheFiles(outDir)) {
    hash.update(file + "\0");
    hash.update(readFileSync(join(outDir, file)));
  }
  return hash.digest("hex").slice(0, 16);
}
