// Files from and to the user's disk, as paths the core's Storage understands.
//
//   const path = await chooseFileToOpen(storage);              // Screen.openFileName: "/open/<n>/<name>" or null
//   const path = await chooseFileToSave(storage, currentName); // Screen.saveFileName: "/save/<n>/<name>" or null
//   installDropTarget(window, storage, (path) => …);           // a file (or folder) dropped on the page
//   installLaunchQueue(storage, (path) => …);                  // .gvs files the installed app was opened with
//
// Whatever arrives is registered in the storage and handed on as a path; the core then
// loads it through the same door as every other file ("Can not open file." for anything
// that is not a complete saved game). A dropped folder is registered as a folder: it is
// there, but no file, as a folder is on the desktop.
import { Tr, TrC } from "./language";
import { BrowserStorage, type WritableFileHandle } from "./storage";

// The desktop's own kinds of saved game: a name of the player's choosing (.gvs) and the
// desktop dialog's pattern (.txt), named in the browser's file dialogs.
const saveTypes = () => [
  // TRANSLATORS: the kinds of file the browser's file dialogs offer.
  { description: Tr("Goalvanta saved game"), accept: { "application/x-goalvanta-save": [".gvs"] } },
  { description: Tr("Text file"), accept: { "text/plain": [".txt"] } },
];
type SaveTypes = ReturnType<typeof saveTypes>;
const DefaultSaveName = "goalvanta.gvs";

interface SavePickerWindow {
  showSaveFilePicker?(options: {
    suggestedName?: string;
    types?: SaveTypes;
    excludeAcceptAllOption?: boolean;
    id?: string;
  }): Promise<WritableFileHandle>;
  showOpenFilePicker?(options: {
    types?: SaveTypes;
    excludeAcceptAllOption?: boolean;
    multiple?: boolean;
    id?: string;
  }): Promise<WritableFileHandle[]>;
}

interface LaunchParams {
  files?: ReadonlyArray<{ kind: string; name: string; getFile?(): Promise<File> }>;
}
interface LaunchQueueWindow {
  launchQueue?: { setConsumer(consumer: (params: LaunchParams) => void): void };
}

// Whether the page may open a chooser now: browsers open one only while the user's
// click or key is fresh, and silently do nothing otherwise (which would leave the
// core waiting for an answer that never comes).
function mayOpenChooser(): boolean {
  const activation = (navigator as Navigator & { userActivation?: { isActive: boolean } }).userActivation;
  return !activation || activation.isActive;
}

// A chooser asked for when the user's click is spent (Yes to "It is changed. Save
// file?" went to the save picker, which used it up): a small box of the page's own
// asks for a fresh click, and `go` runs inside that click. Cancel or Escape: null.
let askBox: HTMLDialogElement | null = null;
function withFreshClick<T>(text: string, label: string, go: () => Promise<T | null>): Promise<T | null> {
  if (!askBox) {
    askBox = document.createElement("dialog");
    askBox.className = "message chooser";
    askBox.setAttribute("aria-labelledby", "chooser-text");
    askBox.innerHTML = `<form method="dialog"><div class="message-body"><p id="chooser-text"></p></div>
<div class="buttons"><button type="button" class="default" value="go" autofocus></button><button type="button" value="cancel"></button></div></form>`;
    document.body.append(askBox);
  }
  const box = askBox;
  const [goButton, cancelButton] = box.querySelectorAll("button");
  (box.querySelector("p") as HTMLElement).textContent = text;
  goButton.textContent = label;
  cancelButton.textContent = TrC("button", "Cancel");
  return new Promise((resolve) => {
    const finish = (result: Promise<T | null> | null) => {
      goButton.removeEventListener("click", onGo);
      cancelButton.removeEventListener("click", onCancel);
      box.removeEventListener("cancel", onEscape);
      box.close();
      resolve(result ?? null);
    };
    // The chooser is asked for while this click's activation is fresh.
    const onGo = () => finish(go());
    const onCancel = () => finish(null);
    const onEscape = (event: Event) => {
      event.preventDefault();
      finish(null);
    };
    goButton.addEventListener("click", onGo);
    cancelButton.addEventListener("click", onCancel);
    box.addEventListener("cancel", onEscape);
    box.showModal();
  });
}

// The file to open: through the browser's file picker where it has one (Chromium's File
// System Access API), so that Save writes back to that file as a desktop program does;
// else through the page's own <input type=file>. Null when it is cancelled.
export function chooseFileToOpen(storage: BrowserStorage): Promise<string | null> {
  const picker = (window as Window & SavePickerWindow).showOpenFilePicker;
  const choose = picker ? () => pickToOpen(storage, picker) : () => openChooser(storage);
  if (!mayOpenChooser()) return withFreshClick(Tr("Choose the file to open."), Tr("Open…"), choose);
  return choose();
}

async function pickToOpen(
  storage: BrowserStorage,
  picker: NonNullable<SavePickerWindow["showOpenFilePicker"]>,
): Promise<string | null> {
  let handle: WritableFileHandle | undefined;
  try {
    [handle] = await picker.call(window, { types: saveTypes(), id: "goalvanta" });
  } catch (error) {
    if (error instanceof DOMException && error.name === "AbortError") return null;
    // Refused for another reason (a policy): the page's own chooser still opens a file.
    return openChooser(storage);
  }
  if (!handle) return null;
  try {
    return storage.registerFile(await handle.getFile(), handle);
  } catch {
    // Gone, or not readable: what stands there is no file the game can open.
    return storage.registerFolder(handle.name);
  }
}

function openChooser(storage: BrowserStorage): Promise<string | null> {
  return new Promise((resolve) => {
    const input = document.createElement("input");
    input.type = "file";
    input.hidden = true;
    let settled = false;
    const settle = (path: string | null) => {
      if (settled) return;
      settled = true;
      window.removeEventListener("focus", onFocus);
      input.remove();
      resolve(path);
    };
    input.addEventListener("change", () => {
      const file = input.files?.[0];
      settle(file ? storage.registerFile(file) : null);
    });
    input.addEventListener("cancel", () => settle(null));
    // Browsers without the cancel event: the page gets the focus back with no file
    // chosen. The change event, when there is one, comes before that.
    const onFocus = () => setTimeout(() => settle(null), 1000);
    window.addEventListener("focus", onFocus);
    document.body.append(input);
    input.click();
  });
}

// Where Save As writes: the file the user picks in the browser's save dialog where
// there is one (Chromium's File System Access API), else a download under the name the
// game has (the browser then asks where, or puts it in Downloads).
export async function chooseFileToSave(storage: BrowserStorage, fileName: string): Promise<string | null> {
  const suggested = BrowserStorage.fileName(fileName) || DefaultSaveName;
  const picker = (window as Window & SavePickerWindow).showSaveFilePicker;
  if (!picker) return storage.registerSaveTarget(suggested);
  const pick = async (): Promise<string | null> => {
    try {
      const handle = await picker.call(window, { suggestedName: suggested, types: saveTypes(), id: "goalvanta" });
      return storage.registerSaveTarget(handle.name, handle);
    } catch (error) {
      if (error instanceof DOMException && error.name === "AbortError") return null;
      // Refused for another reason (a policy): a download still saves.
      return storage.registerSaveTarget(suggested);
    }
  };
  if (!mayOpenChooser()) return withFreshClick(Tr("Choose where to save the game."), Tr("Save…"), pick);
  return pick();
}

interface HandleItem {
  getAsFileSystemHandle?(): Promise<WritableFileHandle | { kind: "directory" } | null>;
}

// The handle of a dropped file, where the browser gives one; asked for while the drop
// is handled, and given up on rather than waited for.
function droppedHandle(item: DataTransferItem | undefined): Promise<WritableFileHandle | null> {
  let asked: Promise<unknown> | undefined;
  try {
    asked = (item as HandleItem | undefined)?.getAsFileSystemHandle?.();
  } catch {
    asked = undefined;
  }
  if (!asked) return Promise.resolve(null);
  const timeout = new Promise<null>((done) => setTimeout(() => done(null), 1000));
  return Promise.race([asked.catch(() => null), timeout]).then((h) =>
    h && (h as { kind?: string }).kind === "file" ? (h as WritableFileHandle) : null,
  );
}

// Whether a drag carries files (and not text or a link).
function carriesFiles(event: DragEvent): boolean {
  return !!event.dataTransfer && Array.from(event.dataTransfer.types).includes("Files");
}

// Reads whether a dropped item with no entry API is a folder: it has no size and no
// type, and reading it fails.
async function looksLikeFolder(file: File): Promise<boolean> {
  if (file.size !== 0 || file.type !== "") return false;
  try {
    await file.slice(0, 1).arrayBuffer();
    return false;
  } catch {
    return true;
  }
}

// A file dropped anywhere on `target` (the desktop takes the first of several) is
// registered and handed to `onPath`. A drop elsewhere on the page never makes the
// browser leave the game to show the file. Returns a function that removes it.
export function installDropTarget(
  target: HTMLElement | Window,
  storage: BrowserStorage,
  onPath: (path: string) => void,
): () => void {
  const over = (event: Event) => {
    const drag = event as DragEvent;
    if (!carriesFiles(drag)) return;
    drag.preventDefault();
    if (drag.dataTransfer) drag.dataTransfer.dropEffect = "copy";
  };
  const drop = (event: Event) => {
    const drag = event as DragEvent;
    if (!carriesFiles(drag) || !drag.dataTransfer) return;
    drag.preventDefault();
    // Entries, handles and files can be asked for only while the drop event is handled.
    const item = Array.from(drag.dataTransfer.items).find((i) => i.kind === "file");
    const entry = item?.webkitGetAsEntry?.() ?? null;
    const file = item?.getAsFile() ?? drag.dataTransfer.files[0] ?? null;
    // Where the browser gives the dropped file's handle, Save writes back to that file.
    const handle = droppedHandle(item);
    if (entry?.isDirectory) {
      onPath(storage.registerFolder(entry.name));
      return;
    }
    if (!file) return;
    if (entry) {
      void handle.then((h) => onPath(storage.registerFile(file, h ?? undefined)));
      return;
    }
    looksLikeFolder(file).then((folder) =>
      onPath(folder ? storage.registerFolder(file.name) : storage.registerFile(file)),
    );
  };
  // A file let go outside the target (or over a modal dialog) is not opened by the
  // browser in place of the game.
  const guard = (event: Event) => {
    if (carriesFiles(event as DragEvent)) event.preventDefault();
  };
  target.addEventListener("dragenter", over);
  target.addEventListener("dragover", over);
  target.addEventListener("drop", drop);
  window.addEventListener("dragover", guard);
  window.addEventListener("drop", guard);
  return () => {
    target.removeEventListener("dragenter", over);
    target.removeEventListener("dragover", over);
    target.removeEventListener("drop", drop);
    window.removeEventListener("dragover", guard);
    window.removeEventListener("drop", guard);
  };
}

// The files an installed copy was opened with (the manifest's file handlers), one path
// each, in order. False where the browser has no launch queue.
export function installLaunchQueue(storage: BrowserStorage, onPath: (path: string) => void): boolean {
  const queue = (window as Window & LaunchQueueWindow).launchQueue;
  if (!queue) return false;
  queue.setConsumer(async (params) => {
    for (const handle of params.files ?? []) {
      if (handle.kind !== "file" || !handle.getFile) continue;
      try {
        const file = await handle.getFile();
        onPath(storage.registerFile(file, handle as unknown as WritableFileHandle));
      } catch {
        // Gone since the launch: nothing to open.
      }
    }
  });
  return true;
}
