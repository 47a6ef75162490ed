// Keeps the game in the browser's cache: after one visit it starts with no
// network. The build writes the list of files and a version into this file.
// The cache holds the gzip copies (FILE.gz beside each file, pictures
// excepted), a quarter of the space, unpacked as they are served.
"use strict";
const VERSION = "@VERSION@";
const FILES = [@FILES@];
const CACHE = "harbour-days-" + VERSION;
const TYPES = {html: "text/html", js: "text/javascript", wasm: "application/wasm", data: "application/octet-stream",
  webmanifest: "application/manifest+json", png: "image/png"};
const PACKED = "X-Harbour-Days-Gzip";

const typeOf = (name) => TYPES[name.split(".").pop()] || "application/octet-stream";
const canUnpack = typeof DecompressionStream === "function";

// The compressed copy when there is one and it can be unpacked here; else the file itself.
async function store(cache, name) {
  if (canUnpack && !name.endsWith(".png")) {
    const packed = await fetch(name + ".gz", {cache: "no-cache"}).catch(() => null);
    if (packed && packed.ok) {
      const headers = {"Content-Type": typeOf(name)};
      headers[PACKED] = "1";
      return cache.put(name, new Response(await packed.blob(), {headers}));
    }
  }
  const plain = await fetch(name, {cache: "no-cache"});
  if (!plain.ok) throw new Error(name + ": HTTP " + plain.status);
  return cache.put(name, plain);
}

function unpack(hit) {
  if (!hit.headers.get(PACKED)) return hit;
  return new Response(hit.body.pipeThrough(new DecompressionStream("gzip")),
    {headers: {"Content-Type": hit.headers.get("Content-Type")}});
}

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((c) => Promise.all(FILES.map((f) => store(c, f))))
    .then(() => self.skipWaiting()));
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
    event.respondWith(caches.open(CACHE).then((c) => c.match(name).then((hit) => hit ? unpack(hit) : fetch(event.request))));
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
