// What build.mjs hands the service worker (src/sw.ts) when it bundles it:
//
//   import { buildWorker } from "./swbuild.mjs";
//   await buildWorker(esbuild.build, outDir, commonOptions);   // after every other file is in outDir
//
// The worker is given the version (a hash of every file it caches, so sw.js changes
// exactly when the app does) and each file's SHA-256: it caches a new version only when
// every file it fetched is the one it was built with, never a mix of two versions (a
// folder uploaded file by file is half old, half new for a while).
import { createHash } from "node:crypto";
import { readFileSync, readdirSync, statSync } from "node:fs";
import { dirname, join, relative, sep } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));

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

// Each of those files with the SHA-256 of its bytes, in hex.
export function precacheHashes(outDir) {
  return Object.fromEntries(
    precacheFiles(outDir).map((file) => [
      file,
      createHash("sha256")
        .update(readFileSync(join(outDir, file)))
        .digest("hex"),
    ]),
  );
}

export function buildVersion(outDir) {
  const hash = createHash("sha256");
  for (const [file, digest] of Object.entries(precacheHashes(outDir))) hash.update(`${file}\0${digest}\0`);
  return hash.digest("hex").slice(0, 16);
}

// Bundles src/sw.ts into outDir/sw.js with esbuild's `build`, once every other file of
// the folder is in place.
export function buildWorker(build, outDir, options = {}) {
  return build({
    bundle: true,
    format: "esm",
    target: "es2022",
    logLevel: "warning",
    ...options,
    entryPoints: [join(here, "src", "sw.ts")],
    outfile: join(outDir, "sw.js"),
    define: {
      __BUILD_VERSION__: JSON.stringify(buildVersion(outDir)),
      __PRECACHE__: JSON.stringify(precacheHashes(outDir)),
    },
  });
}
