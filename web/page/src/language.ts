// The page's language. Every text the page shows, or a screen reader hears, is written
// in English where it is used, marked Tr("…"), TrC("context", "…") or TrNoop("…") so
// that po/update-catalogs.sh finds it, and said in the game's language through the
// core's own catalog lookup: the desktop and the page share one catalog, and the core
// says its own texts (messages, the panel, the shop, the headers) in the same words.
//
// English is the source and needs no catalog: none is fetched for it, and its texts are
// the ones written here and in index.html. Any other language's catalog is fetched from
// locale/<language>.mo (build.mjs copies it there; the service worker keeps it for
// offline play).
//
// The language follows the browser (navigator.languages, matched by the core as the
// desktop matches its system's list) until the player chooses one (Help > Language…),
// which is kept with the page's settings (localStorage); where the browser keeps no
// data, the choice holds for this visit.
import type { Core, LanguageChoice } from "./core";

let core: Core | null = null;
// The catalog in use ("de", "pt_BR"), "" for English.
let inUse = "";
const listeners: Array<() => void> = [];

// The texts in the game's language.
export function Tr(id: string): string {
  return inUse && core ? core.tr(id) : id;
}
export function TrC(context: string, id: string): string {
  return inUse && core ? core.tr(id, context) : id;
}
// Marks a text for the catalogs where it is written down, to be said with Tr() later.
export function TrNoop(id: string): string {
  return id;
}
// `pattern` with "%s" (in order) or "%2$s" (by number) filled, as the core fills it.
export function Format(pattern: string, ...values: string[]): string {
  if (core) return core.format(pattern, values);
  // Before the core is there (English only): the plain placeholders.
  let next = 0;
  return pattern.replace(/%(?:(\d+)\$)?s/g, (_, n: string | undefined) => values[n ? Number(n) - 1 : next++] ?? "");
}

// A menu's caption from the desktop's catalog entry, without the key letter the
// desktop's menus underline: "&Game" is "Game", "ゲーム(&G)" is "ゲーム", "&&" is "&".
export function menuText(text: string): string {
  return text
    .replace(/\s*[(（]&[^&][)）]/g, "")
    .replace(/&(.)/g, "$1")
    .trim();
}

// The catalogs the page was built with, besides English ("de", "pt_BR"): build.mjs
// names them on <html data-languages>.
export function languages(): string[] {
  return (document.documentElement.dataset.languages ?? "").split(/\s+/).filter(Boolean);
}

export function language(): string {
  return inUse;
}

// As HTML, the manifest and Intl name a language: "pt_BR" is "pt-BR"; English "en".
export function languageTag(language: string): string {
  return language ? language.replace(/_/g, "-") : "en";
}

// A language by its own name, as a list of languages shows it ("Deutsch", "日本語").
export function ownName(language: string): string {
  const tag = languageTag(language);
  try {
    const name = new Intl.DisplayNames([tag], { type: "language" }).of(tag);
    if (name) return name.charAt(0).toLocaleUpperCase(tag) + name.slice(1);
  } catch {
    // A browser without Intl.DisplayNames: its code.
  }
  return tag;
}

// The separator of the digits' groups in the language's number settings: "," in
// English, "." in German, a narrow no-break space in French; none where the language
// groups no digits. The core writes the digits 0 to 9: where the language writes
// digits of its own (Arabic's), it groups them as English does.
export function groupSeparator(language: string): string {
  try {
    const parts = new Intl.NumberFormat(languageTag(language)).formatToParts(1234567);
    const digits = parts
      .filter((p) => p.type === "integer")
      .map((p) => p.value)
      .join("");
    if (!/^[0-9]+$/.test(digits)) return ",";
    return parts.find((p) => p.type === "group")?.value ?? "";
  } catch {
    return ",";
  }
}

// --- The player's choice, kept with the page's settings ----------------------------------

const Setting = "goalvanta-language";
let thisVisit: string | null = null;

// The language the player chose: a catalog's name, "en" for English, null for none.
export function chosenLanguage(): string | null {
  try {
    return localStorage.getItem(Setting) ?? thisVisit;
  } catch {
    return thisVisit; // site data blocked: the choice of this visit
  }
}

function keepChoice(language: string): void {
  thisVisit = language || "en";
  try {
    localStorage.setItem(Setting, thisVisit);
  } catch {
    // Kept for this visit only.
  }
}

// The catalog that speaks to this player: the one chosen, else the browser's languages
// as the core matches them; "" for English.
export function wantedLanguage(c: Core): string {
  const available = languages();
  const chosen = chosenLanguage();
  if (chosen === "en") return "";
  if (chosen && available.includes(chosen)) return chosen;
  const wanted = navigator.languages?.length ? navigator.languages : [navigator.language];
  return c.chooseLanguage(wanted, available);
}

export async function fetchCatalog(language: string): Promise<Uint8Array> {
  const response = await fetch(`locale/${language}.mo`);
  if (!response.ok) throw new Error(`locale/${language}.mo: ${response.status}`);
  return new Uint8Array(await response.arrayBuffer());
}

// --- Changing the language ----------------------------------------------------------------

// Called once the language is in use (the first one included): each part of the page
// says its own texts anew.
export function onLanguage(listener: () => void): void {
  listeners.push(listener);
}

// The document in the language: its `lang`, its direction (`dir="rtl"` mirrors the
// page), its title, and the manifest in the language where the build made one.
function applyToDocument(): void {
  const html = document.documentElement;
  html.lang = languageTag(inUse);
  if (core?.rightToLeft()) html.dir = "rtl";
  else html.removeAttribute("dir");
  document.title = Tr("Goalvanta");
  const manifest = document.querySelector<HTMLLinkElement>('link[rel="manifest"]');
  manifest?.setAttribute("href", inUse ? `manifest.${inUse}.webmanifest` : "manifest.webmanifest");
  for (const listener of listeners) listener();
}

// The help page in the game's language.
export function helpPage(): string {
  return inUse ? `help.${inUse}.html` : "help.html";
}

// Speaks `wanted` ("" English) from now on: its catalog (`catalog`, already fetched, or
// fetched now), the digits grouped as it groups them, and every text of the core and the
// page anew. `ask`, where given, runs first, inside the same command (the player's
// dialog): it resolves to the language wanted, or null for no change. Resolves to the
// language in use afterwards. A catalog that cannot be fetched leaves the language as it
// was (`failed` then says so, inside the command); bytes that are no catalog mean
// English.
export async function useLanguage(
  c: Core,
  options: {
    ask?: () => Promise<string | null>;
    wanted?: string;
    catalog?: Promise<Uint8Array | null> | null;
    failed?: (language: string) => Promise<unknown>;
    keep?: boolean;
  },
): Promise<string> {
  core = c;
  let next = null as string | null;
  const sound = await c.language(async (): Promise<LanguageChoice | null> => {
    const language = options.ask ? await options.ask() : (options.wanted ?? "");
    if (language === null) return null;
    let catalog: Uint8Array | null = null;
    if (language) {
      try {
        catalog = (await options.catalog) ?? (await fetchCatalog(language));
      } catch {
        await options.failed?.(language);
        return null;
      }
    }
    next = language;
    return { catalog, groupSeparator: groupSeparator(language) };
  });
  if (next === null) return inUse;
  inUse = sound ? next : "";
  if (options.keep) keepChoice(next);
  applyToDocument();
  return inUse;
}
