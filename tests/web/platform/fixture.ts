// A page with the platform alone (no core), for the platform's tests: what a core
// would do with a path is recorded in `window.fixture.opened`.
import { startPlatform, registerServiceWorker, type Platform } from "../../../web/page/src/launch";
import { createStorage } from "../../../web/page/src/storage";

declare global {
  interface Window {
    fixture: {
      platform: Platform;
      opened: { path: string; bytes: number[] | null; isFile: boolean; exists: boolean }[];
      modified: boolean;
      becamePlayer: boolean;
    };
    createStorage: typeof createStorage;
  }
}

window.createStorage = createStorage;
const platform = await startPlatform();
const fixture = (window.fixture = { platform, opened: [], modified: false, becamePlayer: platform.lock.player });
platform.lock.whenPlayer.then(() => (fixture.becamePlayer = true));
platform.connect(async (path) => {
  const bytes = await platform.storage.read(path, 1 << 20);
  fixture.opened.push({
    path,
    bytes: bytes ? Array.from(bytes) : null,
    isFile: platform.storage.isFile(path),
    exists: platform.storage.exists(path),
  });
});
platform.guardUnload(() => fixture.modified);
document.getElementById("state")!.textContent = platform.lock.player ? "player" : "elsewhere";
registerServiceWorker();
