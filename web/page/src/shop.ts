// The shop's list: a handful of offers, one of them focused and selected at a time,
// one below the other (an offer's name too long for its column takes two lines).
// Enter, a double click and the context menu's Buy buy the focused offer. After a
// purchase the keyboard stays on its row, which the next offer takes: each row keeps
// its element and only its texts change, so a screen reader's focus is never left on
// an element that is gone.
import type { ShopProduct } from "./core";

export interface ShopActions {
  focus(index: number): void;
  buy(): void;
  contextMenu(x: number, y: number): void;
}

export class ShopList {
  private readonly body: HTMLElement;
  private products: ShopProduct[] = [];
  private rows: HTMLElement[] = [];
  private focused = -1;

  constructor(
    private readonly grid: HTMLElement,
    private readonly actions: ShopActions,
  ) {
    this.body = grid.querySelector(".body") as HTMLElement;
    this.body.addEventListener("pointerdown", (event) => {
      const row = this.rowAt(event);
      if (row >= 0) this.setFocus(row);
    });
    this.body.addEventListener("dblclick", (event) => {
      const row = this.rowAt(event);
      if (row < 0) return;
      this.setFocus(row); // the offer under the pointer is the one meant
      actions.buy();
    });
    grid.addEventListener("contextmenu", (event) => {
      event.preventDefault();
      actions.contextMenu(event.clientX, event.clientY);
    });
    grid.addEventListener("keydown", (event) => this.key(event));
    // The keyboard arrives on an offer, as in any list: the first when none is focused.
    grid.addEventListener("focus", () => {
      if (this.focused < 0 && this.rows.length > 0) this.setFocus(0);
    });
  }

  // The offers in their rows; `focused` is the core's focused offer (-1 none).
  show(products: ShopProduct[], focused: number): void {
    while (this.rows.length < products.length) this.rows.push(this.makeRow(this.rows.length));
    while (this.rows.length > products.length) {
      const gone = this.rows.pop() as HTMLElement;
      if (this.focused === this.rows.length) this.mark(-1);
      gone.remove();
    }
    products.forEach((product, i) => {
      const [item, price] = this.rows[i].children;
      if (item.textContent !== product.item) item.textContent = product.item;
      if (price.textContent !== product.price) price.textContent = product.price;
    });
    if (this.body.childElementCount !== this.rows.length) this.body.replaceChildren(...this.rows);
    if (products.length !== this.products.length) this.grid.setAttribute("aria-rowcount", String(products.length + 1));
    this.products = products.slice();
    this.mark(focused);
  }

  private makeRow(i: number): HTMLElement {
    const row = document.createElement("div");
    row.className = "row";
    row.setAttribute("role", "row");
    row.setAttribute("aria-rowindex", String(i + 2));
    row.setAttribute("aria-selected", "false");
    row.id = `shop-row-${i}`;
    for (const column of ["c0", "c1"]) {
      const cell = document.createElement("div");
      cell.className = column;
      cell.setAttribute("role", "gridcell");
      row.append(cell);
    }
    return row;
  }

  private mark(index: number): void {
    if (this.focused === index) return;
    const old = this.rows[this.focused];
    if (old) {
      old.setAttribute("aria-selected", "false");
      old.classList.remove("focus");
    }
    this.focused = index;
    const row = this.rows[index];
    if (row) {
      row.setAttribute("aria-selected", "true");
      row.classList.add("focus");
      this.grid.setAttribute("aria-activedescendant", row.id);
    } else this.grid.removeAttribute("aria-activedescendant");
  }

  private setFocus(index: number): void {
    this.mark(index);
    this.actions.focus(index);
  }

  private rowAt(event: Event): number {
    const el = (event.target as Element).closest(".row");
    return el ? this.rows.indexOf(el as HTMLElement) : -1;
  }

  private key(event: KeyboardEvent): void {
    const n = this.rows.length;
    let next = -1;
    switch (event.key) {
      case "ArrowDown":
        next = Math.min(n - 1, this.focused + 1);
        break;
      case "ArrowUp":
        next = Math.max(0, this.focused - 1);
        break;
      case "Home":
        next = 0;
        break;
      case "End":
        next = n - 1;
        break;
      case "Enter":
        event.preventDefault();
        this.actions.buy();
        return;
      case "F10":
        if (!event.shiftKey) return;
      // falls through
      case "ContextMenu": {
        event.preventDefault();
        const box = (this.rows[this.focused] ?? this.grid).getBoundingClientRect();
        this.actions.contextMenu(box.left + 24, box.bottom);
        return;
      }
      default:
        return;
    }
    event.preventDefault();
    if (n > 0 && next >= 0) this.setFocus(next);
  }
}
