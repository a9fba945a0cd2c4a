// Keeps the bundle of this build, so a second visit starts from the cache and the game starts
// from a phone's home screen without the network. A new build has a new list and a new cache;
// the old one is dropped once the new one is in.
const CACHE = "geartrain-@VERSION@";
const FILES = [@FILES@];

self.addEventListener("install", function (event) {
  event.waitUntil(
    caches.open(CACHE).then(function (cache) {
      return cache.addAll(FILES);
    }).then(function () {
      return self.skipWaiting();
    })
  );
});

self.addEventListener("activate", function (event) {
  event.waitUntil(
    caches.keys().then(function (keys) {
      return Promise.all(keys.filter(function (k) {
        return k.startsWith("geartrain-") && k !== CACHE;
      }).map(function (k) {
        return caches.delete(k);
      }));
    }).then(function () {
      return self.clients.claim();
    })
  );
});

// Only the bundle's own files come from the cache; the connectivity probe (a HEAD request) and
// everything else go to the network as they are.
self.addEventListener("fetch", function (event) {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  const path = url.pathname.slice(self.registration.scope.length - self.location.origin.length);
  const name = request.mode === "navigate" || path === "" ? "./" : path;
  if (FILES.indexOf(name) < 0) return;
  event.respondWith(
    caches.open(CACHE).then(function (cache) {
      return cache.match(name).then(function (hit) {
        return hit || fetch(request);
      });
    })
  );
});
