// The web app's icons, drawn from the desktop's own icon (data/icons/goalvanta.svg).
//
//   import { makeIcons } from "./icons.mjs";
//   await makeIcons("build/web/icons");   // writes the PNGs listed in ICONS and goalvanta.svg
//
// The PNGs are also committed in web/page/icons/, so a build needs no rasteriser:
// run `node web/page/icons.mjs` (needs rsvg-convert, Debian's librsvg2-bin) after the
// desktop icon changes, and commit the result.
import { execFileSync } from "node:child_process";
import { copyFileSync, mkdirSync, readFileSync, writeFileSync, rmSync, mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const source = resolve(here, "../../data/icons/goalvanta.svg");

// Name, size and whether the icon is drawn inside the safe zone of a maskable icon
// (a circle of 80 % of the side: the platform may cut away everything outside it).
export const ICONS = [
  { name: "icon-192.png", size: 192, maskable: false },
  { name: "icon-512.png", size: 512, maskable: false },
  { name: "icon-maskable-192.png", size: 192, maskable: true },
  { name: "icon-maskable-512.png", size: 512, maskable: true },
];

// The desktop icon on a full-bleed field of its own green, scaled so that its
// rounded square lies within the safe circle.
function maskableSvg(svg) {
  const inner = svg.replace(/^[\s\S]*?<svg[^>]*>/, "").replace(/<\/svg>\s*$/, "");
  const scale = 0.62;
  const offset = (128 - 128 * scale) / 2;
  return `<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128">
  <rect width="128" height="128" fill="#1f7a3a"/>
  <g transform="translate(${offset} ${offset}) scale(${scale})">${inner}</g>
</svg>
`;
}

export function makeIcons(outDir) {
  mkdirSync(outDir, { recursive: true });
  const svg = readFileSync(source, "utf8");
  const work = mkdtempSync(join(tmpdir(), "goalvanta-icons-"));
  try {
    const masked = join(work, "maskable.svg");
    writeFileSync(masked, maskableSvg(svg));
    for (const icon of ICONS) {
      execFileSync("rsvg-convert", [
        "-w",
        String(icon.size),
        "-h",
        String(icon.size),
        "-o",
        join(outDir, icon.name),
        icon.maskable ? masked : source,
      ]);
    }
    // The page's own icon (the tab's), sharp at any size.
    copyFileSync(source, join(outDir, "goalvanta.svg"));
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
  return [...ICONS.map((icon) => join(outDir, icon.name)), join(outDir, "goalvanta.svg")];
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  for (const file of makeIcons(join(here, "icons"))) console.log(file);
}
