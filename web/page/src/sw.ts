// The service worker: after the first visit the game starts and plays with no network.
//
// Built by build.mjs into sw.js, after every other file of the folder is in place, with
//   define: { __BUILD_VERSION__: JSON.stringify(buildVersion(outDir)),
//             __PRECACHE_FILES__: JSON.stringify(precacheFiles(outDir)) }
// (web/page/swbuild.mjs): the version is a hash of the folder's files, so any change to
// the app changes sw.js, which is how the browser learns that there is a new version.
// The page registers it with registerServiceWorker() (launch.ts) once it has started.
//
// Every file of the app is fetched into a cache named after the version while the new
// worker installs; it then takes over at once (skipWaiting, clients.claim) and deletes
// the caches of older versions. A page already open keeps running the code it loaded;
// its next start is the new version, whole: never a mix of two versions' files.
declare const self: ServiceWorkerGlobalScope;
declare const __BUILD_VERSION__: string;
declare const __PRECACHE_FILES__: string[];

const CachePrefix = "goalvanta-";
const CacheName = CachePrefix + __BUILD_VERSION__;

const scope = () => new URL(self.registration.scope);
const appUrl = (file: string) => new URL(file, scope()).href;

self.addEventListener("install", (event) => {
  event.waitUntil(
    (async () => {
      const cache = await caches.open(CacheName);
      // Past the browser's HTTP cache (revalidated), so that a new version never
      // caches an older version's file.
      await cache.addAll(__PRECACHE_FILES__.map((file) => new Request(appUrl(file), { cache: "no-cache" })));
      await self.skipWaiting();
    })(),
  );
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    (async () => {
      for (const name of await caches.keys())
        if (name.startsWith(CachePrefix) && name !== CacheName) await caches.delete(name);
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
      const cache = await caches.open(CacheName);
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
