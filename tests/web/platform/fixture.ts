// A page with the platform alone (no core), for the platform's tests: what a core
// would do with a path is recorded in `window.fixture.opened`, and what a second tab
// says of the files it passed on in `window.fixture.news`.
import { startPlatform, registerServiceWorker, type Platform } from "../../../web/page/src/launch";
import { createStorage } from "../../../web/page/src/storage";

declare global {
  interface Window {
    fixture: {
      platform: Platform;
      opened: { path: string; bytes: number[] | null; isFile: boolean; exists: boolean }[];
      news: string[];
      modified: boolean;
      becamePlayer: boolean;
      registering?: Promise<void>;
    };
    createStorage: typeof createStorage;
  }
}

window.createStorage = createStorage;
const platform = await startPlatform();
const fixture: Window["fixture"] = (window.fixture = {
  platform,
  opened: [],
  news: [],
  modified: false,
  becamePlayer: platform.lock.player,
});
platform.lock.whenPlayer.then(() => {
  fixture.becamePlayer = true;
  document.getElementById("state")!.textContent = "player";
});
platform.onHandOverNews((text) => fixture.news.push(text));
platform.connect(async (path) => {
  const bytes = await platform.storage.read(path, 1 << 20);
  fixture.opened.push({
    path,
    bytes: bytes ? Array.from(bytes) : null,
    isFile: platform.storage.isFile(path),
    exists: platform.storage.exists(path),
  });
  return bytes ? "loaded" : "refused";
});
platform.guardUnload(() => fixture.modified);
document.getElementById("state")!.textContent = platform.lock.player ? "player" : "elsewhere";
// A second file of the folder, which a version mixed by a half-done upload would show.
fetch("data.txt")
  .then((response) => (response.ok ? response.text() : ""))
  .then((text) => (document.getElementById("data")!.textContent = text.trim()));
fixture.registering = registerServiceWorker();
