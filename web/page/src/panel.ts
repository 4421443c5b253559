// The main player's panel (six rows, the weight and the two settings) and the status
// bar. Each write is skipped when the text is already there: a match changes a few
// values, and an unchanged element is not laid out again.
import type { MainPlayerView } from "./core";

export interface PanelActions {
  chooseWeight(name: string): void;
  switchSetting(which: "autoRest" | "selfJudging", on: boolean): void;
}

export class Panel {
  private readonly values: HTMLElement[];
  private readonly weight = document.getElementById("weight") as HTMLSelectElement;
  private readonly autoRest = document.getElementById("autorest") as HTMLInputElement;
  private readonly selfJudging = document.getElementById("selfjudging") as HTMLInputElement;
  private readonly status0 = document.getElementById("status0") as HTMLElement;
  private readonly status1 = document.getElementById("status1") as HTMLElement;
  private weights: string[] = [];
  private texts: string[] = [];

  constructor(actions: PanelActions) {
    this.values = [...document.querySelectorAll<HTMLElement>("#panelrows td")];
    this.weight.addEventListener("change", () => {
      const name = this.weights[this.weight.selectedIndex];
      if (name !== undefined) actions.chooseWeight(name);
    });
    this.autoRest.addEventListener("change", () => actions.switchSetting("autoRest", this.autoRest.checked));
    this.selfJudging.addEventListener("change", () => actions.switchSetting("selfJudging", this.selfJudging.checked));
  }

  show(view: MainPlayerView): void {
    view.rows.forEach((row, i) => {
      const cell = this.values[i];
      if (cell && this.texts[i] !== row.value) {
        this.texts[i] = row.value;
        cell.textContent = row.value;
      }
    });
    setBox(this.autoRest, view.autoRest);
    setBox(this.selfJudging, view.selfJudging);
    // Refilled only when the weights owned change (a purchase), not on every refresh.
    if (view.weights.length !== this.weights.length || view.weights.some((w, i) => w !== this.weights[i])) {
      this.weights = view.weights.slice();
      this.weight.replaceChildren(...view.weights.map((name) => new Option(name, name)));
    }
    if (this.weight.selectedIndex !== view.selectedWeight) this.weight.selectedIndex = view.selectedWeight;
  }

  status(counts: string, position: string): void {
    if (this.status0.textContent !== counts) this.status0.textContent = counts;
    if (this.status1.textContent !== position) this.status1.textContent = position;
  }
}

function setBox(box: HTMLInputElement, state: { checked: boolean; enabled: boolean }): void {
  if (box.checked !== state.checked) box.checked = state.checked;
  if (box.disabled === state.enabled) box.disabled = !state.enabled;
}
