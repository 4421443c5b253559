// The main player's panel (six rows, the weight and the two settings) and the status
// bar. Each write is skipped when the text is already there: a match changes a few
// values, and an unchanged element is not laid out again.
//
// The panel's list takes the keyboard as the desktop's does: Up and Down go from row to
// row, and a screen reader hears the row the focus arrives at, its name and value.
import type { MainPlayerView } from "./core";

export interface PanelActions {
  chooseWeight(name: string): void;
  switchSetting(which: "autoRest" | "selfJudging", on: boolean): void;
}

export class Panel {
  private readonly values: HTMLElement[];
  private readonly names: HTMLElement[];
  private readonly weight = document.getElementById("weight") as HTMLSelectElement;
  private readonly autoRest = document.getElementById("autorest") as HTMLInputElement;
  private readonly selfJudging = document.getElementById("selfjudging") as HTMLInputElement;
  private readonly status0 = document.getElementById("status0") as HTMLElement;
  private readonly status1 = document.getElementById("status1") as HTMLElement;
  private readonly list = document.getElementById("mainplayer") as HTMLElement;
  private readonly nameColumn = document.querySelector("#mainplayer col.name") as HTMLElement;
  private readonly rows: HTMLElement[];
  private focused = -1;
  private weights: string[] = [];
  private texts: string[] = [];
  private rowNames = "";

  constructor(actions: PanelActions) {
    this.values = [...document.querySelectorAll<HTMLElement>("#panelrows td")];
    this.names = [...document.querySelectorAll<HTMLElement>("#panelrows th")];
    this.rows = [...document.querySelectorAll<HTMLElement>("#panelrows tr")];
    // A press on a row takes the keyboard there; Tab arrives on the first row.
    this.list.addEventListener("pointerdown", (event) => {
      const row = this.rows.indexOf((event.target as Element).closest("tr") as HTMLElement);
      if (row >= 0) this.focusRow(row);
    });
    this.list.addEventListener("focus", () => {
      if (this.focused < 0) this.focusRow(0);
    });
    this.list.addEventListener("keydown", (event) => {
      const last = this.rows.length - 1;
      const next =
        event.key === "ArrowDown"
          ? Math.min(last, this.focused + 1)
          : event.key === "ArrowUp"
            ? Math.max(0, this.focused - 1)
            : event.key === "Home" || event.key === "PageUp"
              ? 0
              : event.key === "End" || event.key === "PageDown"
                ? last
                : -1;
      if (next < 0) return;
      event.preventDefault();
      this.focusRow(next);
    });
    this.weight.addEventListener("change", () => {
      const name = this.weights[this.weight.selectedIndex];
      if (name !== undefined) actions.chooseWeight(name);
    });
    this.autoRest.addEventListener("change", () => actions.switchSetting("autoRest", this.autoRest.checked));
    this.selfJudging.addEventListener("change", () => actions.switchSetting("selfJudging", this.selfJudging.checked));
  }

  show(view: MainPlayerView): void {
    this.showNames(view.rows.map((row) => row.name));
    view.rows.forEach((row, i) => {
      const cell = this.values[i];
      if (cell && this.texts[i] !== row.value) {
        this.texts[i] = row.value;
        cell.textContent = row.value;
      }
    });
    setBox(this.autoRest, view.autoRest);
    setBox(this.selfJudging, view.selfJudging);
    // Brought up to the weights owned (a purchase adds one at the end): the options
    // that stay keep their elements, and the selection moves only when the weight
    // worn does. A new selection in the box is told to screen readers as if the
    // keyboard had gone there (Orca follows it), so it must not move on every refill;
    // the page starts with one empty option for the first weight's name.
    if (view.weights.length !== this.weights.length || view.weights.some((w, i) => w !== this.weights[i])) {
      this.weights = view.weights.slice();
      const options = this.weight.options;
      while (options.length > view.weights.length) options[options.length - 1].remove();
      view.weights.forEach((name, i) => {
        const option = options[i] ?? this.weight.appendChild(new Option());
        if (option.text !== name) option.text = option.value = name;
      });
    }
    if (this.weight.selectedIndex !== view.selectedWeight) this.weight.selectedIndex = view.selectedWeight;
  }

  // The rows' names, the core's in the game's language, shown as soon as the language
  // is known (before the first game, so that the panel is laid out once): their column
  // is as wide as the longest (from the English 8rem up to 12rem, about half the panel;
  // no percentage, which a table's column takes whole), and a name longer still takes
  // two lines.
  showNames(names: readonly string[]): void {
    const key = names.join("\n");
    if (key === this.rowNames) return;
    this.rowNames = key;
    const widest = measure(this.names[0], names);
    this.nameColumn.style.width = `min(12rem, max(8rem, ${Math.ceil(widest)}px + 1.25rem))`;
    names.forEach((name, i) => {
      const cell = this.names[i];
      if (cell && cell.textContent !== name) cell.textContent = name;
    });
  }

  // The weight box as wide as the longest of every weight's name in the game's language,
  // owned or not: sized by the names it holds, it would grow as the game fills it.
  sizeWeightBox(names: readonly string[]): void {
    const widest = measure(this.weight, names);
    this.weight.style.setProperty("--weight-box", `calc(${Math.ceil(widest)}px + 2.75rem)`);
  }

  // The focused row is the selected one, as in the desktop's list (a reader would
  // otherwise add "not selected" to every row).
  private focusRow(index: number): void {
    const old = this.rows[this.focused];
    old?.classList.remove("focus");
    old?.setAttribute("aria-selected", "false");
    this.focused = index;
    this.rows[index].classList.add("focus");
    this.rows[index].setAttribute("aria-selected", "true");
    this.list.setAttribute("aria-activedescendant", this.rows[index].id);
  }

  status(counts: string, position: string): void {
    if (this.status0.textContent !== counts) this.status0.textContent = counts;
    if (this.status1.textContent !== position) this.status1.textContent = position;
  }
}

// The width of the widest of `texts` in the font of `element`.
function measure(element: HTMLElement, texts: readonly string[]): number {
  const context = document.createElement("canvas").getContext("2d");
  if (!context) return 0;
  // The computed style's `font` shorthand is empty in Chromium: from its parts.
  const style = getComputedStyle(element);
  context.font = `${style.fontStyle} ${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
  return Math.max(0, ...texts.map((text) => context.measureText(text).width));
}

function setBox(box: HTMLInputElement, state: { checked: boolean; enabled: boolean }): void {
  if (box.checked !== state.checked) box.checked = state.checked;
  if (box.disabled === state.enabled) box.disabled = !state.enabled;
}
