// Keeps the bundle of this build, so a second visit starts from the cache and the game starts
// from a phone's home screen without the network. web-build fills in the version and each
// file's SHA-256; a new build has a new worker and a new cache, and the old cache is dropped
// once the new one is whole.
const CACHE = "geartrain-@VERSION@";
const FILES = {@FILES@};

// The page registers this worker after its first frame, so most of the bundle is in the
// browser's own cache by then: a file is taken from there when its bytes are this build's,
// and asked of the network only when they are not (missing, or left by another build). The
// hash, not the name, says which build a copy is from, so no cache ever mixes two builds.
async function sha256(buffer) {
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", buffer));
  return Array.from(digest, (b) => b.toString(16).padStart(2, "0")).join("");
}

// The copy kept is made of the very bytes checked. They are the file as it is, the network's
// compression undone, so the headers that describe the compressed body go.
async function thisBuilds(name, mode) {
  const response = await fetch(new Request(name, { cache: mode }));
  if (!response.ok) throw new Error(name + ": " + response.status);
  const body = await response.arrayBuffer();
  if ((await sha256(body)) !== FILES[name]) return null;
  const headers = new Headers(response.headers);
  headers.delete("Content-Encoding");
  headers.delete("Content-Length");
  return new Response(body, { status: response.status, statusText: response.statusText, headers });
}

async function keep(cache, name) {
  const response = (await thisBuilds(name, "force-cache")) || (await thisBuilds(name, "reload"));
  // The server has moved on to yet another build: this worker is already old, and is not
  // installed; the next visit brings the newer one.
  if (!response) throw new Error(name + ": not the bytes of this build");
  await cache.put(name, response);
}

self.addEventListener("install", function (event) {
  event.waitUntil(
    caches.open(CACHE).then(function (cache) {
      return Promise.all(Object.keys(FILES).map((name) => keep(cache, name)));
    })
  );
});

// The new build takes over only once no page of the old one is open (no skipWaiting): a page
// running on one build never loads a file of another, such as the sound's, on its first tap.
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
  const name = request.mode === "navigate" || path === "" || path === "index.html" ? "./" : path;
  if (!(name in FILES)) return;
  event.respondWith(
    caches.open(CACHE).then(function (cache) {
      return cache.match(name).then(function (hit) {
        return hit || fetch(request);
      });
    })
  );
});
