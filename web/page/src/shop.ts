// The shop's list: a handful of offers, one of them focused and selected at a time.
// Enter, a double click and the context menu's Buy buy the focused offer.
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
  }

  // As the desktop: the same offers keep their rows (only the focus goes); others are
  // made anew.
  show(products: ShopProduct[]): void {
    const same =
      products.length === this.products.length &&
      products.every((p, i) => p.item === this.products[i].item && p.price === this.products[i].price);
    if (!same) {
      this.products = products.slice();
      this.rows = products.map((product, i) => {
        const row = document.createElement("div");
        row.className = "row";
        row.setAttribute("role", "row");
        row.setAttribute("aria-rowindex", String(i + 2));
        row.setAttribute("aria-selected", "false");
        row.id = `shop-row-${i}`;
        row.style.transform = `translateY(calc(${i} * var(--row)))`;
        const item = document.createElement("div");
        item.className = "c0";
        item.setAttribute("role", "gridcell");
        item.textContent = product.item;
        const price = document.createElement("div");
        price.className = "c1";
        price.setAttribute("role", "gridcell");
        price.textContent = product.price;
        row.append(item, price);
        return row;
      });
      this.body.replaceChildren(...this.rows);
      this.body.style.height = `calc(${products.length} * var(--row))`;
      this.grid.setAttribute("aria-rowcount", String(products.length + 1));
    }
    this.mark(-1);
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
