// The menu bar and the pop-up menus. Each menu's items are made once; opening a menu
// only brings their captions and enabled states up to date (the slot menus ask the
// core for theirs then, as the desktop's do when they are about to show).
export interface Item {
  label: string;
  run: () => void;
  enabled?: () => boolean;
  key?: string; // the item's aria-keyshortcuts ("Control+O"), shown beside the caption
  keyName?: string; // the key as the language names it ("Ctrl+O"), shown in its place
  name?: string; // what a screen reader hears, where the caption alone is not enough
}
export type Entry = Item | "separator";

export interface MenuSource {
  // The items as they stand now; called each time the menu opens.
  items(): Entry[];
  // A digit chooses the item at its index (the slot menus).
  digits?: boolean;
}

interface Shown {
  source: MenuSource;
  el: HTMLElement;
  opener: HTMLElement | null; // the menu bar's item, or null for a pop-up
  fromBar: boolean; // opened from the keyboard in the menu bar: Escape goes back there
  returnFocus: HTMLElement | null;
  entries: Entry[];
  buttons: HTMLButtonElement[];
}

export class Menus {
  private shown: Shown | null = null;
  private readonly built = new Map<MenuSource, HTMLElement>();
  private readonly barItems: HTMLButtonElement[];
  private lastFocus: HTMLElement | null = null;

  constructor(
    private readonly bar: HTMLElement,
    private readonly sources: Record<string, MenuSource>,
  ) {
    this.barItems = [...bar.querySelectorAll<HTMLButtonElement>('[role="menuitem"]')];
    for (const item of this.barItems) {
      item.addEventListener("pointerdown", (event) => {
        if (event.button !== 0) return;
        event.preventDefault(); // the focus stays where the game had it
        if (this.shown?.opener === item) this.close(true);
        else this.openBar(item, false);
      });
      item.addEventListener("click", (event) => {
        // A click from the keyboard or a screen reader (no pointer press came first).
        if (event.detail === 0 && this.shown?.opener !== item) this.openBar(item, true);
      });
      item.addEventListener("pointerenter", () => {
        if (this.shown?.opener && this.shown.opener !== item) this.openBar(item, false);
      });
      item.addEventListener("keydown", (event) => this.barKey(event, item));
    }
    document.addEventListener(
      "pointerdown",
      (event) => {
        if (!this.shown) return;
        const target = event.target as Node;
        if (this.shown.el.contains(target) || this.shown.opener?.contains(target)) return;
        this.close(false);
      },
      true,
    );
    window.addEventListener("blur", () => this.close(false));
    window.addEventListener("resize", () => this.close(false));
  }

  // F10: the first menu of the bar takes the keyboard.
  focusBar(): void {
    this.close(false);
    this.lastFocus = document.activeElement as HTMLElement | null;
    this.barItems[0].focus();
  }

  openBar(item: HTMLButtonElement, focusFirst: boolean): void {
    const source = this.sources[item.dataset.menu ?? ""];
    if (!source) return;
    const fromBar = this.shown?.fromBar ?? this.barItems.includes(document.activeElement as HTMLButtonElement);
    const returnFocus =
      this.shown?.returnFocus ??
      (this.barItems.includes(document.activeElement as HTMLButtonElement)
        ? this.lastFocus
        : (document.activeElement as HTMLElement | null));
    this.close(false);
    const box = item.getBoundingClientRect();
    // Under its item: from its left edge, or its right one where the page reads from
    // right to left.
    this.show(source, item, returnFocus, rightToLeft() ? box.right : box.left, box.bottom, focusFirst);
    if (this.shown) this.shown.fromBar = fromBar;
    item.setAttribute("aria-expanded", "true");
  }

  popup(source: MenuSource, x: number, y: number): void {
    const returnFocus = document.activeElement as HTMLElement | null;
    this.close(false);
    this.show(source, null, returnFocus, x, y, true);
  }

  close(restoreFocus: boolean): void {
    const shown = this.shown;
    if (!shown) return;
    this.shown = null;
    shown.el.hidden = true;
    shown.opener?.setAttribute("aria-expanded", "false");
    if (restoreFocus) shown.returnFocus?.focus();
  }

  private element(source: MenuSource): HTMLElement {
    let el = this.built.get(source);
    if (!el) {
      el = document.createElement("div");
      el.className = "menu";
      el.setAttribute("role", "menu");
      el.hidden = true;
      el.addEventListener("keydown", (event) => this.menuKey(event));
      document.body.append(el);
      this.built.set(source, el);
    }
    return el;
  }

  private show(
    source: MenuSource,
    opener: HTMLElement | null,
    returnFocus: HTMLElement | null,
    x: number,
    y: number,
    focusFirst: boolean,
  ): void {
    const el = this.element(source);
    const entries = source.items();
    const shown: Shown = { source, el, opener, returnFocus, fromBar: false, entries, buttons: [] };
    this.sync(el, shown);
    if (opener) el.setAttribute("aria-label", opener.textContent ?? "");
    else el.removeAttribute("aria-label");
    this.shown = shown;
    el.style.left = `${Math.max(4, Math.min(x, innerWidth - 200))}px`;
    el.style.top = `${y}px`;
    el.hidden = false;
    // Right to left, the menu opens leftwards from `x`.
    if (rightToLeft()) el.style.left = `${Math.max(4, x - el.getBoundingClientRect().width)}px`;
    // Kept on screen: a menu opened low on a phone goes up instead.
    const box = el.getBoundingClientRect();
    if (box.right > innerWidth - 4) el.style.left = `${Math.max(4, innerWidth - 4 - box.width)}px`;
    if (box.bottom > innerHeight - 4) el.style.top = `${Math.max(4, innerHeight - 4 - box.height)}px`;
    // The first item that can be chosen takes the keyboard (the Load menu's first slots
    // may be empty).
    const first = shown.buttons.find((b) => b.getAttribute("aria-disabled") !== "true") ?? shown.buttons[0];
    first?.focus({ preventScroll: !focusFirst && !!opener });
  }

  // Brings the menu's elements up to its entries, remaking them only when their
  // number or kind changed.
  private sync(el: HTMLElement, shown: Shown): void {
    const kinds = shown.entries.map((entry) => (entry === "separator" ? "s" : "i")).join("");
    if (el.dataset.kinds !== kinds) {
      el.replaceChildren();
      shown.entries.forEach((entry, index) => {
        if (entry === "separator") {
          const line = document.createElement("div");
          line.setAttribute("role", "separator");
          el.append(line);
          return;
        }
        const button = document.createElement("button");
        button.type = "button";
        button.setAttribute("role", "menuitem");
        button.tabIndex = -1;
        button.dataset.index = String(index);
        const label = document.createElement("span");
        const key = document.createElement("span");
        key.className = "key";
        key.setAttribute("aria-hidden", "true");
        button.append(label, key);
        button.addEventListener("click", () => this.activate(Number(button.dataset.index)));
        button.addEventListener("pointerenter", () => button.focus({ preventScroll: true }));
        el.append(button);
      });
      el.dataset.kinds = kinds;
    }
    const buttons = [...el.querySelectorAll<HTMLButtonElement>('[role="menuitem"]')];
    let b = 0;
    for (const entry of shown.entries) {
      if (entry === "separator") continue;
      const button = buttons[b++];
      const label = button.firstChild as HTMLElement;
      const key = button.lastChild as HTMLElement;
      if (label.textContent !== entry.label) label.textContent = entry.label;
      if (entry.name) button.setAttribute("aria-label", entry.name);
      else button.removeAttribute("aria-label");
      const keyName = entry.keyName ?? entry.key ?? "";
      if ((key.textContent ?? "") !== keyName) key.textContent = keyName;
      if (entry.key) button.setAttribute("aria-keyshortcuts", entry.key);
      else button.removeAttribute("aria-keyshortcuts");
      const enabled = entry.enabled ? entry.enabled() : true;
      if (enabled) button.removeAttribute("aria-disabled");
      else button.setAttribute("aria-disabled", "true");
      shown.buttons.push(button);
    }
  }

  private activate(index: number): void {
    const shown = this.shown;
    if (!shown) return;
    const entry = shown.entries[index];
    if (!entry || entry === "separator") return;
    if (entry.enabled && !entry.enabled()) return;
    // As a menu does: it closes, the focus goes back, then the item runs.
    this.close(true);
    entry.run();
  }

  private move(step: number | "first" | "last"): void {
    const shown = this.shown;
    if (!shown || shown.buttons.length === 0) return;
    const at = shown.buttons.indexOf(document.activeElement as HTMLButtonElement);
    const count = shown.buttons.length;
    const next = step === "first" ? 0 : step === "last" ? count - 1 : (at + step + count) % count;
    shown.buttons[next].focus();
  }

  private menuKey(event: KeyboardEvent): void {
    const shown = this.shown;
    if (!shown) return;
    switch (event.key) {
      case "ArrowDown":
        this.move(1);
        break;
      case "ArrowUp":
        this.move(-1);
        break;
      case "Home":
        this.move("first");
        break;
      case "End":
        this.move("last");
        break;
      case "Escape":
        if (shown.opener && shown.fromBar) {
          const opener = shown.opener;
          this.close(false);
          opener.focus();
        } else this.close(true);
        break;
      case "Tab":
        this.close(true);
        break;
      case "ArrowLeft":
      case "ArrowRight":
        if (!shown.opener) return;
        this.neighbour(shown.opener as HTMLButtonElement, event.key === "ArrowLeft" ? -1 : 1);
        break;
      case "Enter":
      case " ": {
        const index = Number((document.activeElement as HTMLElement).dataset.index);
        if (Number.isFinite(index)) this.activate(index);
        break;
      }
      default: {
        if (shown.source.digits && /^[0-9]$/.test(event.key) && !event.ctrlKey && !event.altKey && !event.metaKey) {
          this.activate(Number(event.key));
          break;
        }
        return;
      }
    }
    event.preventDefault();
    event.stopPropagation();
  }

  // The menu bar's item `step` places from `item`, round the ends.
  private barItem(item: HTMLButtonElement, step: number): HTMLButtonElement {
    const at = this.barItems.indexOf(item);
    return this.barItems[(at + step + this.barItems.length) % this.barItems.length];
  }

  private neighbour(item: HTMLButtonElement, step: number): void {
    const next = this.barItem(item, step);
    this.openBar(next, true);
    next.tabIndex = 0;
    item.tabIndex = -1;
  }

  private barKey(event: KeyboardEvent, item: HTMLButtonElement): void {
    switch (event.key) {
      case "ArrowRight":
      case "ArrowLeft": {
        const next = this.barItem(item, event.key === "ArrowLeft" ? -1 : 1);
        item.tabIndex = -1;
        next.tabIndex = 0;
        next.focus();
        break;
      }
      case "ArrowDown":
      case "Enter":
      case " ":
        this.openBar(item, true);
        break;
      case "Escape":
        this.lastFocus?.focus();
        break;
      default:
        return;
    }
    event.preventDefault();
    event.stopPropagation();
  }
}

function rightToLeft(): boolean {
  return document.documentElement.dir === "rtl";
}
