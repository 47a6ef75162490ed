// Keeps the game in the browser's cache: after one visit it starts with no
// network. The build writes the list of files and a version into this file.
"use strict";
const VERSION = "@VERSION@";
const FILES = [@FILES@];
const CACHE = "harbour-days-" + VERSION;

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith("harbour-days-") && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The game's own files from the cache; settings.json (and anything else)
// from the network first, the cache when offline.
self.addEventListener("fetch", (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== "GET" || url.origin !== self.location.origin) return;
  const name = url.pathname.split("/").pop() || "index.html";
  if (name !== "settings.json" && FILES.includes(name)) {
    event.respondWith(caches.open(CACHE).then((c) => c.match(name).then((hit) => hit || fetch(event.request))));
    return;
  }
  event.respondWith(fetch(event.request).then((response) => {
    if (response.ok && name === "settings.json") {
      const copy = response.clone();
      caches.open(CACHE).then((c) => c.put(name, copy));
    }
    return response;
  }).catch(() => caches.open(CACHE).then((c) => c.match(name)).then((hit) => hit || Response.error())));
});
