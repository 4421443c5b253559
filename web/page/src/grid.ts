// The roster: a grid of every opponent, of which only the rows in view are in the
// page. The rows have one fixed height; a body as tall as all of them gives the scroll
// bar its range, and a small pool of row elements is moved to where the view is: row r
// is drawn by element r modulo the pool, so a row keeps its element while it is in
// view and the next row always has another one. A screen reader follows the focused
// row by its element (aria-activedescendant): it hears each row the focus arrives at,
// scrolled or not, and the focused row is named in the core's words (its cells by
// their captions, and its place).
//
// A redraw reads the core (selection, focus, texts) for the rows in view and writes
// only what differs from what each element shows. It reads no layout: the scroll
// position and the view's height are kept from the scroll and resize events, so a
// redraw after a command never forces the browser to lay the page out in between.
import type { Core } from "./core";

export interface RosterActions {
  play(): void;
  rest(): void;
  // The selection or focus changed: the status bar follows.
  selectionChanged(): void;
  sort(column: number): void;
  contextMenu(x: number, y: number): void;
}

interface Slot {
  el: HTMLElement;
  icon: HTMLElement;
  text0: Text;
  text1: Text;
  row: number; // -1: hidden
  top: number;
  selected: boolean;
  focused: boolean;
  result: number;
  t0: string;
  t1: string;
  spoken: string; // the aria-label, on the focused row only
}

const DoubleTapMs = 400;

export class RosterGrid {
  private core: Core | null = null;
  private readonly body: HTMLElement;
  private readonly heads: HTMLElement[];
  private readonly marks: HTMLElement[];
  private readonly captions: HTMLElement[];
  private slots: Slot[] = [];
  // The header row is as tall as a row.
  private rowHeight = 28;
  private viewHeight = 0;
  private scrollTop = 0;
  private count = -1;
  private sortKey = "";
  private pendingScroll: number | null = null;
  private frame = 0;
  // Whether the core changed something since the last draw; a draw that only follows
  // the scroll position (its scroll event after a key moved it) reads nothing then.
  private dirty = true;
  private drawnFirst = -1;
  private lastTap = { row: -1, time: 0 };
  private pointerType = "mouse";
  private slotIds = 0;
  // Whether screen readers are told of the focused row yet (see tellReadersFrom).
  private tellReaders = false;

  constructor(
    private readonly grid: HTMLElement,
    private readonly actions: RosterActions,
  ) {
    this.body = grid.querySelector(".body") as HTMLElement;
    this.heads = [...grid.querySelectorAll<HTMLElement>('[role="columnheader"]')];
    this.marks = this.heads.map((head) => head.querySelector(".mark") as HTMLElement);
    this.captions = this.heads.map((head) => head.querySelector(".cap") as HTMLElement);
    this.measure();
    // Redrawn only when a size really changed: the Players page hidden behind another
    // tab and shown again keeps its sizes and its scroll position (the browser keeps
    // it), so the rows a command changed meanwhile are drawn in that command's own
    // frame, not a frame later from here.
    // A focused row in view stays in view as the grid shrinks (the menu bar or the panel
    // taking a second line in a longer language, a window made smaller).
    new ResizeObserver(() => {
      const focus = this.core ? this.core.focusedRow() : -1;
      const wasInView = this.inView(focus);
      if (!this.measure()) return;
      if (wasInView && !this.inView(focus)) this.scrollIntoView(focus);
      this.draw();
    }).observe(grid);
    matchMedia("(pointer: coarse)").addEventListener("change", () => {
      if (this.measure()) this.draw();
    });
    grid.addEventListener("scroll", () => {
      this.scrollTop = grid.scrollTop;
      this.draw();
    });
    grid.addEventListener("keydown", (event) => this.key(event));
    this.body.addEventListener("pointerdown", (event) => this.press(event));
    this.body.addEventListener("click", (event) => this.tap(event));
    this.body.addEventListener("dblclick", (event) => {
      if (this.pointerType !== "touch" && this.rowAt(event) >= 0) this.actions.play();
    });
    grid.addEventListener("contextmenu", (event) => {
      if ((event.target as Element).closest(".head")) return;
      event.preventDefault();
      this.actions.contextMenu(event.clientX, event.clientY);
    });
    const buttons = this.heads.map((head) => head.querySelector("button") as HTMLButtonElement);
    buttons.forEach((button, at) => {
      // One stop for Tab in the header row; the arrows go from one header to the other.
      button.tabIndex = at === 0 ? 0 : -1;
      // A click sorts and leaves the keyboard where it was, as the desktop's header
      // (reached by Tab only); Enter then still plays.
      button.addEventListener("pointerdown", (event) => {
        if (event.pointerType !== "touch") event.preventDefault();
      });
      button.addEventListener("click", () => this.actions.sort(Number(button.dataset.col)));
      // The header keeps its keys to itself: Enter and Space sort (not play or rest),
      // Left and Right go to the other header, Up and Down back to the rows.
      button.addEventListener("keydown", (event) => {
        if (event.key === "Enter" || event.key === " ") {
          event.stopPropagation();
          return;
        }
        const step = event.key === "ArrowLeft" ? -1 : event.key === "ArrowRight" ? 1 : 0;
        const rows = event.key === "ArrowUp" || event.key === "ArrowDown";
        if (!step && !rows) return;
        event.preventDefault();
        event.stopPropagation();
        if (rows) {
          grid.focus();
          return;
        }
        const next = buttons[at + step];
        if (!next) return;
        button.tabIndex = -1;
        next.tabIndex = 0;
        next.focus();
      });
    });
  }

  // Screen readers are told of the focused row (aria-activedescendant) once `ready`
  // settles, or at the player's first key or press in the roster. Orca decides, as
  // the page finishes loading, whether to read the whole page aloud (its reading
  // mode, where the arrows read the page) or to stay with the widget the keyboard is
  // in: it keeps to the roster only if it has taken in the grid's focus by then, and
  // it passes over that focus when a newer one (the row's) already waits behind it.
  tellReadersFrom(ready: Promise<unknown>): void {
    const tell = () => {
      if (this.tellReaders) return;
      this.tellReaders = true;
      this.changed();
    };
    void ready.then(tell);
    this.grid.addEventListener("keydown", tell, { once: true, capture: true });
    this.grid.addEventListener("pointerdown", tell, { once: true, capture: true });
  }

  // The headers' captions are said anew at the next draw.
  languageChanged(): void {
    this.sortKey = "";
    this.changed();
  }

  setCore(core: Core): void {
    this.core = core;
    this.changed();
  }

  // Sizes come from CSS (a row is taller under a finger); read once here, not per draw.
  // Whether anything changed. A hidden grid (its page behind another tab) has no size:
  // what it had is kept for when it shows again.
  private measure(): boolean {
    const height = this.grid.clientHeight;
    if (height === 0 && this.grid.getClientRects().length === 0) return false;
    const rowHeight = parseFloat(getComputedStyle(this.grid).getPropertyValue("--row")) || 28;
    const viewHeight = Math.max(0, height - rowHeight);
    const scrollTop = this.grid.scrollTop;
    if (
      rowHeight === this.rowHeight &&
      viewHeight === this.viewHeight &&
      scrollTop === this.scrollTop &&
      this.count >= 0
    )
      return false;
    if (rowHeight !== this.rowHeight) this.count = -1; // the body's height in the new row height
    this.rowHeight = rowHeight;
    this.viewHeight = viewHeight;
    this.scrollTop = scrollTop;
    const wanted = Math.ceil(this.viewHeight / this.rowHeight) + 2;
    while (this.slots.length < wanted) this.slots.push(this.makeSlot());
    this.dirty = true;
    return true;
  }

  private makeSlot(): Slot {
    const el = document.createElement("div");
    el.className = "row";
    el.setAttribute("role", "row");
    el.id = `roster-row-${this.slotIds++}`;
    el.hidden = true;
    const c0 = document.createElement("div");
    c0.className = "c0";
    c0.setAttribute("role", "gridcell");
    const icon = document.createElement("span");
    icon.className = "ri";
    icon.setAttribute("aria-hidden", "true");
    const text0 = document.createTextNode("");
    c0.append(icon, text0);
    const c1 = document.createElement("div");
    c1.className = "c1";
    c1.setAttribute("role", "gridcell");
    const text1 = document.createTextNode("");
    c1.append(text1);
    el.append(c0, c1);
    this.body.append(el);
    return {
      el,
      icon,
      text0,
      text1,
      row: -1,
      top: -1,
      selected: false,
      focused: false,
      result: -1,
      t0: "",
      t1: "",
      spoken: "",
    };
  }

  // The screen's rosterChanged: drawn once, before the next frame, however often a
  // command calls it.
  changed(): void {
    this.dirty = true;
    if (this.frame) return;
    this.frame = requestAnimationFrame(() => {
      this.frame = 0;
      this.draw();
    });
  }

  // Draws now if a redraw is waiting (a command just ended).
  flush(): void {
    if (!this.frame) return;
    cancelAnimationFrame(this.frame);
    this.frame = 0;
    this.draw();
  }

  scrollIntoView(row: number): void {
    const top = row * this.rowHeight;
    let target = this.pendingScroll ?? this.scrollTop;
    if (top < target) target = top;
    else if (top + this.rowHeight > target + this.viewHeight) target = top + this.rowHeight - this.viewHeight;
    if (target !== this.scrollTop || this.pendingScroll !== null) {
      this.pendingScroll = Math.max(0, target);
      this.changed();
    }
  }

  // Whether `row` is drawn whole in the view as last measured.
  private inView(row: number): boolean {
    if (row < 0) return false;
    const top = row * this.rowHeight;
    const scrollTop = this.pendingScroll ?? this.scrollTop;
    return top >= scrollTop && top + this.rowHeight <= scrollTop + this.viewHeight;
  }

  visibleRows(): number {
    return Math.max(1, Math.floor(this.viewHeight / this.rowHeight));
  }

  draw(): void {
    const core = this.core;
    if (!core) return;
    const n = core.rowCount();
    const h = this.rowHeight;
    if (n !== this.count) {
      this.count = n;
      this.body.style.height = `${n * h}px`;
      this.grid.setAttribute("aria-rowcount", String(n + 1));
    }
    if (this.pendingScroll !== null) {
      // Clamped here, from the known sizes: reading it back would force a layout.
      const target = Math.min(this.pendingScroll, Math.max(0, n * h - this.viewHeight));
      this.pendingScroll = null;
      if (target !== this.scrollTop) {
        this.scrollTop = target;
        this.grid.scrollTop = target;
      }
    }
    const first = Math.max(0, Math.floor(this.scrollTop / h));
    const changed = this.dirty;
    if (!changed && first === this.drawnFirst) return;
    this.dirty = false;
    this.drawnFirst = first;
    const column = core.sortColumn();
    const down = core.sortDown();
    const sortKey = `${column}${down ? "d" : "u"}`;
    if (sortKey !== this.sortKey) {
      this.sortKey = sortKey;
      // The core's captions, in the game's language, without the mark it puts first.
      const captions = core.columnCaptions();
      this.heads.forEach((head, i) => {
        const caption = (captions[i] ?? "").replace(/^[\u25B2\u25BC]/, "");
        if (this.captions[i].textContent !== caption) this.captions[i].textContent = caption;
        if (i === column) head.setAttribute("aria-sort", down ? "descending" : "ascending");
        else head.removeAttribute("aria-sort");
        this.marks[i].textContent = i === column ? (down ? "\u25BC" : "\u25B2") : "";
      });
    }
    const focus = core.focusedRow();
    const pool = this.slots.length;
    let active: Slot | null = null;
    for (let i = 0; i < pool; i++) {
      const row = first + i;
      const slot = this.slots[row % pool];
      if (row >= n) {
        if (slot.row !== -1) {
          slot.row = -1;
          slot.el.hidden = true;
        }
        continue;
      }
      if (slot.row === -1) slot.el.hidden = false;
      if (slot.row !== row) {
        slot.row = row;
        slot.el.setAttribute("aria-rowindex", String(row + 2));
      }
      const top = row * h;
      if (slot.top !== top) {
        slot.top = top;
        slot.el.style.transform = `translateY(${top}px)`;
      }
      const t0 = core.rowText(row, 0);
      if (t0 !== slot.t0) slot.text0.data = slot.t0 = t0;
      const t1 = core.rowText(row, 1);
      if (t1 !== slot.t1) slot.text1.data = slot.t1 = t1;
      const result = core.rowResult(row);
      if (result !== slot.result) {
        slot.result = result;
        if (result >= 0 && result <= 3) slot.icon.dataset.r = String(result);
        else delete slot.icon.dataset.r;
      }
      const selected = core.isSelected(row);
      if (selected !== slot.selected) {
        slot.selected = selected;
        slot.el.setAttribute("aria-selected", String(selected));
      }
      const focused = row === focus;
      if (focused !== slot.focused) {
        slot.focused = focused;
        slot.el.classList.toggle("focus", focused);
      }
      if (focused) active = slot;
    }
    // The focused row's name, read by the core only when the rows or the focus changed
    // (not while the view only scrolls); set before the focus moves to the row, so that
    // the row is heard by it.
    if (active && (changed || active.spoken === "")) {
      const spoken = core.rowSpoken(focus);
      if (spoken !== active.spoken) active.el.setAttribute("aria-label", (active.spoken = spoken));
    }
    for (const slot of this.slots) {
      if (slot !== active && slot.spoken !== "") {
        slot.spoken = "";
        slot.el.removeAttribute("aria-label");
      }
    }
    const id = active && this.tellReaders ? active.el.id : "";
    if ((this.grid.getAttribute("aria-activedescendant") ?? "") !== id) {
      if (id) this.grid.setAttribute("aria-activedescendant", id);
      else this.grid.removeAttribute("aria-activedescendant");
    }
  }

  private rowAt(event: Event): number {
    const el = (event.target as Element).closest(".row");
    if (!el) return -1;
    const slot = this.slots.find((s) => s.el === el);
    return slot ? slot.row : -1;
  }

  // A mouse selects on press, as the desktop's list; a finger on tap (so a swipe scrolls).
  private press(event: PointerEvent): void {
    this.pointerType = event.pointerType;
    if (event.pointerType === "touch") return;
    const row = this.rowAt(event);
    if (row < 0 || !this.core) return;
    if (event.button === 2) {
      // A right press on an opponent outside the selection selects it alone.
      if (!this.core.isSelected(row)) this.select(row, "only");
      return;
    }
    if (event.button !== 0) return;
    const toggle = event.ctrlKey || event.metaKey;
    this.select(row, event.shiftKey ? (toggle ? "add" : "range") : toggle ? "toggle" : "only");
  }

  private tap(event: MouseEvent): void {
    if (this.pointerType !== "touch") return;
    const row = this.rowAt(event);
    if (row < 0) return;
    const now = performance.now();
    const second = this.lastTap.row === row && now - this.lastTap.time < DoubleTapMs;
    this.lastTap = { row: second ? -1 : row, time: now };
    if (second) {
      this.actions.play();
      return;
    }
    this.select(row, "only");
  }

  private select(row: number, mode: "only" | "toggle" | "range" | "add"): void {
    if (!this.core) return;
    this.core.select(row, mode);
    this.moved(row);
  }

  // The selection or focus is now at `row`: shown, drawn, and told to the status bar.
  private moved(row: number): void {
    this.scrollIntoView(row);
    this.changed();
    this.actions.selectionChanged();
  }

  private key(event: KeyboardEvent): void {
    const core = this.core;
    if (!core || event.target !== this.grid) return;
    const n = core.rowCount();
    const ctrl = event.ctrlKey || event.metaKey;
    const focus = core.focusedRow();
    let target = -1;
    switch (event.key) {
      case "ArrowDown":
        target = Math.min(n - 1, focus + 1);
        break;
      case "ArrowUp":
        target = Math.max(0, focus < 0 ? 0 : focus - 1);
        break;
      case "PageDown":
        target = Math.min(n - 1, Math.max(0, focus) + this.visibleRows() - 1);
        break;
      case "PageUp":
        target = Math.max(0, focus - this.visibleRows() + 1);
        break;
      case "Home":
        target = 0;
        break;
      case "End":
        target = n - 1;
        break;
      case "Enter":
        event.preventDefault();
        this.actions.play();
        return;
      case " ":
        event.preventDefault();
        // The desktop rests on Space; the list also marks the focused row (Ctrl: toggles).
        if (focus >= 0) this.select(focus, ctrl ? "toggle" : "add");
        if (!ctrl) this.actions.rest();
        return;
      case "Backspace":
        event.preventDefault();
        this.actions.rest();
        return;
      case "ArrowLeft":
        if (event.altKey) {
          event.preventDefault();
          this.actions.rest();
        }
        return;
      case "0":
        if (event.code === "Numpad0") {
          event.preventDefault();
          this.actions.rest();
        }
        return;
      case "a":
      case "A":
        if (ctrl && !event.altKey) {
          event.preventDefault();
          core.selectAll();
          this.changed();
          this.actions.selectionChanged();
        }
        return;
      case "F10":
        if (!event.shiftKey) return;
      // falls through: Shift+F10 is the context menu's key
      case "ContextMenu":
        event.preventDefault();
        this.menuAtFocus();
        return;
      default:
        return;
    }
    event.preventDefault();
    if (n === 0 || target < 0) return;
    if (event.shiftKey) this.select(target, "range");
    else if (ctrl) {
      core.setFocus(target);
      this.moved(target);
    } else this.select(target, "only");
  }

  private menuAtFocus(): void {
    const core = this.core;
    if (!core) return;
    const focus = core.focusedRow();
    // Where the focused row is drawn, else the list's corner.
    const box = this.grid.getBoundingClientRect();
    let y = box.top + this.rowHeight + 4;
    if (focus >= 0) {
      const offset = focus * this.rowHeight - this.scrollTop;
      if (offset >= 0 && offset < this.viewHeight) y = box.top + offset + 2 * this.rowHeight;
    }
    this.actions.contextMenu(box.left + 24, Math.min(y, box.bottom - 4));
  }
}
