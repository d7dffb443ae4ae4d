// Keeps the game's files, so that a second visit plays without the network. scripts/build-web stamps the
// version with a digest of the files: a new build replaces the old cache.
const VERSION = "krovnik-@VERSION@";
const FILES = ["./", "index.html", "krovnik.js", "krovnik.wasm", "krovnik-data.js", "krovnik.data",
  "manifest.webmanifest", "icon.png"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(VERSION).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k !== VERSION).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The game's own files from the cache (the page's parameters, such as ?seed=, do not make another file);
// anything else, such as the banner service, goes to the network.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) {
    return;
  }
  event.respondWith(caches.open(VERSION)
    .then((cache) => cache.match(request, { ignoreSearch: true }))
    .then((hit) => hit || fetch(request)));
});
