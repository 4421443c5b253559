// The service worker: after the first visit the game starts and plays with no network.
//
// Built by build.mjs into sw.js, after every other file of the folder is in place, with
//   define: { __BUILD_VERSION__: JSON.stringify(buildVersion(outDir)),
//             __PRECACHE__: JSON.stringify(precacheHashes(outDir)) }
// (web/page/swbuild.mjs): the version is a hash of the folder's files, so any change to
// the app changes sw.js, and __PRECACHE__ names each file with its SHA-256. The page
// registers it with registerServiceWorker() (launch.ts) once it has started, at an
// address that names the version the server has now.
//
// While a new worker installs, every file of the app is fetched past every cache and
// checked against its hash; only when all of them are the files this worker was built
// with are they put in a cache named after the scope and the version, and marked
// complete. A folder still being uploaded file by file (old and new files side by side)
// fails the install, and the version before stays in place until a later start finds
// the upload finished. The new worker then takes over at once (skipWaiting,
// clients.claim) and deletes the older caches of its own scope only: a second copy of
// the game elsewhere on the same site keeps its own. A page already open keeps running
// the code it loaded; its next start is the new version, whole: never a mix.
declare const self: ServiceWorkerGlobalScope;
declare const __BUILD_VERSION__: string;
declare const __PRECACHE__: Record<string, string>;

const scope = () => new URL(self.registration.scope);
const appUrl = (file: string) => new URL(file, scope()).href;
// "goalvanta:/games/goalvanta/:<version>": one copy's caches never match another's.
const CachePrefix = "goalvanta:";
const scopeCaches = () => `${CachePrefix}${scope().pathname}:`;
const cacheName = () => scopeCaches() + __BUILD_VERSION__;
// Caches of earlier workers were named "goalvanta-<version>", with no scope.
const EarlierPrefix = "goalvanta-";
// An entry put last: a cache without it was never filled whole.
const completeUrl = () => appUrl("?goalvanta-cache-complete");

function hex(buffer: ArrayBuffer): string {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, "0")).join("");
}

// Every file of this version, fetched from the server (not from any cache, and never
// answered "not modified" from an older copy) and checked against its hash.
async function fetchVersion(): Promise<[string, Response][]> {
  return Promise.all(
    Object.entries(__PRECACHE__).map(async ([file, digest]): Promise<[string, Response]> => {
      const response = await fetch(new Request(appUrl(file), { cache: "reload" }));
      if (!response.ok) throw new Error(`${file}: ${response.status}`);
      const bytes = await response.clone().arrayBuffer();
      if (hex(await crypto.subtle.digest("SHA-256", bytes)) !== digest)
        throw new Error(`${file} is not the file of version ${__BUILD_VERSION__}`);
      return [file, response];
    }),
  );
}

self.addEventListener("install", (event) => {
  event.waitUntil(
    (async () => {
      const name = cacheName();
      if (!(await (await caches.open(name)).match(completeUrl()))) {
        const files = await fetchVersion();
        try {
          // Whatever an earlier, broken-off install left goes first.
          await caches.delete(name);
          const cache = await caches.open(name);
          for (const [file, response] of files) await cache.put(appUrl(file), response);
          await cache.put(completeUrl(), new Response(__BUILD_VERSION__));
        } catch (error) {
          await caches.delete(name);
          throw error;
        }
      }
      await self.skipWaiting();
    })(),
  );
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    (async () => {
      const own = scopeCaches();
      for (const name of await caches.keys()) {
        if (name.startsWith(own) && name !== cacheName()) await caches.delete(name);
        // An earlier worker's cache is this copy's when it holds this copy's start page.
        else if (name.startsWith(EarlierPrefix) && (await (await caches.open(name)).match(appUrl("index.html"))))
          await caches.delete(name);
      }
      await self.clients.claim();
    })(),
  );
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  const root = scope();
  if (url.origin !== root.origin || !url.pathname.startsWith(root.pathname)) return;
  // The start page under any of its names ("./", "index.html", with a query).
  const start = request.mode === "navigate" && (url.pathname === root.pathname || url.pathname.endsWith("/index.html"));
  event.respondWith(
    (async () => {
      const cache = await caches.open(cacheName());
      const cached = await cache.match(start ? appUrl("index.html") : request, { ignoreSearch: start });
      if (cached) return cached;
      try {
        return await fetch(request);
      } catch (error) {
        // Offline and not one of the app's files: for a page, the start page.
        if (request.mode === "navigate") {
          const page = await cache.match(appUrl("index.html"));
          if (page) return page;
        }
        throw error;
      }
    })(),
  );
});

export {};
