// The game's message boxes as modal <dialog>s: the caption as the title, the text with
// its line breaks, the desktop's buttons and default button; Escape answers Cancel
// where there is one (and OK where OK is the only button, as a box with one button
// closes on Escape).
import type { Answer, Buttons, Icon } from "./core";
import { Format, Tr, TrC, ownName, languageTag } from "./language";

// The buttons of the game's message boxes, looked up when shown.
const Labels: Record<Answer, () => string> = {
  ok: () => TrC("button", "OK"),
  cancel: () => TrC("button", "Cancel"),
  yes: () =>
    // TRANSLATORS: the buttons of the game's message boxes (Yes, No, Cancel).
    TrC("button", "Yes"),
  no: () => TrC("button", "No"),
};
const label = (answer: Answer) => Labels[answer]();
const Sets: Record<Buttons, { answers: Answer[]; default: Answer; escape: Answer }> = {
  ok: { answers: ["ok"], default: "ok", escape: "ok" },
  okcancel: { answers: ["ok", "cancel"], default: "cancel", escape: "cancel" },
  yesnocancel: { answers: ["yes", "no", "cancel"], default: "yes", escape: "cancel" },
};
const Marks: Record<Icon, string> = { information: "i", warning: "!", error: "×", question: "?" };

let openCount = 0;
// Whether a message (or the About box) is open: nothing else may reach the game then.
export function dialogOpen(): boolean {
  return openCount > 0;
}

const box = document.getElementById("message") as HTMLDialogElement;
const title = document.getElementById("message-title") as HTMLElement;
const body = document.getElementById("message-text") as HTMLElement;
const icon = box.querySelector(".message-icon") as HTMLElement;
const row = box.querySelector(".buttons") as HTMLElement;
// Each kind of box keeps its buttons: made once, swapped in whole.
const made = new Map<Buttons, HTMLButtonElement[]>();
let settle: ((answer: Answer) => void) | null = null;
let escapeAnswer: Answer = "ok";
let shownButtons: Buttons | null = null;
// Counts the boxes shown: a box that follows another at once is a new one.
let serial = 0;

function buttonsFor(kind: Buttons): HTMLButtonElement[] {
  let list = made.get(kind);
  if (!list) {
    const set = Sets[kind];
    list = set.answers.map((answer) => {
      const button = document.createElement("button");
      button.type = "button";
      button.value = answer;
      // A screen reader hears the box's caption and text with the button that has the
      // keyboard: as the modal box opens it takes the game out of the reader's view,
      // and the reader's place moves into the box unheard, so the box itself is not
      // announced.
      button.setAttribute("aria-describedby", "message-title message-text");
      if (answer === set.default) button.classList.add("default");
      button.addEventListener("click", () => finish(answer));
      return button;
    });
    made.set(kind, list);
  }
  return list;
}

function finish(answer: Answer): void {
  const done = settle;
  if (!done) return;
  settle = null;
  box.close();
  openCount--;
  done(answer);
}

box.addEventListener("cancel", (event) => {
  event.preventDefault();
  finish(escapeAnswer);
});
// Enter on the text (nothing else is focusable) chooses the focused button as usual;
// a submit of the form would close the box without an answer.
box.addEventListener("submit", (event) => event.preventDefault());

// The first modal dialog a page shows costs several milliseconds more than later ones
// (the top layer and its backdrop are set up): paid once, unseen, while the page is idle
// rather than in the frame of the first message.
export function prepareMessages(): void {
  if (settle || box.open) return;
  const focused = document.activeElement as HTMLElement | null;
  box.showModal();
  box.close();
  focused?.focus({ preventScroll: true });
}

export function showMessage(text: string, caption: string, kind: Icon, buttons: Buttons): Promise<Answer> {
  if (settle) return Promise.resolve("cancel"); // one box at a time, as the core asks
  const set = Sets[buttons];
  title.textContent = caption;
  body.textContent = text.replace(/\r\n/g, "\n");
  icon.textContent = Marks[kind];
  box.dataset.icon = kind;
  // A plain dialog, questions too: an alert dialog is read as it appears, and Chromium
  // brings a modal one into a screen reader's view twice, so it was read twice over.
  box.setAttribute("role", "dialog");
  if (shownButtons !== buttons) {
    row.replaceChildren(...buttonsFor(buttons));
    shownButtons = buttons;
  }
  escapeAnswer = set.escape;
  for (const button of buttonsFor(buttons)) {
    button.autofocus = button.value === set.default;
    // In the language of the moment: it may have changed since the box was made.
    const text = label(button.value as Answer);
    if (button.textContent !== text) button.textContent = text;
  }
  openCount++;
  box.dataset.serial = String(++serial);
  return new Promise<Answer>((resolve) => {
    settle = resolve;
    box.showModal();
  });
}

// The About box: the desktop's texts, page-side (nothing in it touches the game). It is
// in the page from the start: made and added when first wanted, it came into a screen
// reader's view twice and was read twice over.
const about = document.getElementById("about") as HTMLDialogElement;
export function showAbout(): Promise<void> {
  openCount++;
  const text = (selector: string, words: string) => {
    const el = about.querySelector(selector) as HTMLElement;
    if (el.textContent !== words) el.textContent = words;
  };
  const name = Tr("Goalvanta");
  text("#about-title", Format(Tr("%s About"), name));
  text(".product", Format(Tr("%s  Version %s"), name, "1.00"));
  text(".copyright", Tr("Copyright (C) 2026 The Goalvanta developers"));
  const [home, mail] = about.querySelectorAll("a");
  home.title = Tr("Home page");
  mail.title = Tr("E-mail");
  text("button", TrC("button", "OK"));
  return new Promise<void>((resolve) => {
    about.addEventListener(
      "close",
      () => {
        openCount--;
        resolve();
      },
      { once: true },
    );
    about.showModal();
  });
}

// The player's choice of language: each language the page has a catalog for, and
// English, by its own name. Resolves to the language chosen ("" English), or null when
// the box is cancelled.
const languageBox = document.getElementById("language") as HTMLDialogElement;
export function showLanguageBox(current: string, languages: readonly string[]): Promise<string | null> {
  const list = languageBox.querySelector(".choices") as HTMLElement;
  const choices = ["", ...languages].map((language) => {
    const row = document.createElement("label");
    row.lang = languageTag(language);
    const radio = document.createElement("input");
    radio.type = "radio";
    radio.name = "language";
    radio.value = language;
    radio.checked = language === current;
    row.append(radio, ownName(language));
    return row;
  });
  list.replaceChildren(...choices);
  (languageBox.querySelector("h2") as HTMLElement).textContent = Tr("Language");
  const [ok, cancel] = languageBox.querySelectorAll<HTMLButtonElement>(".buttons button");
  ok.textContent = TrC("button", "OK");
  cancel.textContent = TrC("button", "Cancel");
  openCount++;
  return new Promise((resolve) => {
    const finish = (result: string | null) => {
      ok.removeEventListener("click", onOk);
      cancel.removeEventListener("click", onCancel);
      languageBox.removeEventListener("cancel", onEscape);
      languageBox.removeEventListener("submit", onSubmit);
      languageBox.close();
      openCount--;
      resolve(result);
    };
    const chosen = () => list.querySelector<HTMLInputElement>("input:checked")?.value ?? null;
    const onOk = () => finish(chosen());
    const onCancel = () => finish(null);
    const onEscape = (event: Event) => {
      event.preventDefault();
      finish(null);
    };
    // Enter on a language chooses it, as OK does.
    const onSubmit = (event: Event) => {
      event.preventDefault();
      finish(chosen());
    };
    ok.addEventListener("click", onOk);
    cancel.addEventListener("click", onCancel);
    languageBox.addEventListener("cancel", onEscape);
    languageBox.addEventListener("submit", onSubmit);
    languageBox.showModal();
    // The keyboard starts on the language in use.
    list.querySelector<HTMLInputElement>("input:checked")?.focus();
  });
}
