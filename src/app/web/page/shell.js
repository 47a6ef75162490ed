// The page around the game: the store in IndexedDB, settings.json, the
// console for automation (window.harbourDays), downloads, full screen and
// the offline cache.
"use strict";
(function () {
  const $ = (id) => document.getElementById(id);
  let titleDrawn, titleFailed;
  const ready = new Promise((resolve, reject) => { titleDrawn = resolve; titleFailed = reject; });
  ready.catch(() => {});

  function fatal(message) {
    $("error-text").textContent = message;
    $("error").style.display = "flex";
    $("loading").style.display = "none";
    document.body.classList.remove("running");
    titleFailed(new Error(message));
  }

  // Syncs of the store to IndexedDB: one at a time; a request during one runs after it.
  let syncing = false, again = false;
  function syncStore() {
    if (syncing) { again = true; return; }
    syncing = true;
    Module.FS.syncfs(false, (err) => {
      syncing = false;
      if (err) console.error("harbour-days: saving to IndexedDB failed", err);
      if (again) { again = false; syncStore(); }
    });
  }

  function offerDownload(path) {
    try {
      const bytes = Module.FS.readFile(path);
      const url = URL.createObjectURL(new Blob([bytes], {type: "image/png"}));
      const a = document.createElement("a");
      a.href = url;
      a.download = path.split("/").pop();
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(() => URL.revokeObjectURL(url), 10000);
    } catch (e) {
      console.error("harbour-days: cannot offer " + path, e);
    }
  }

  // The drawing density's cap (pixels per CSS pixel); ?density=1.5 tries another.
  const density = Number(new URLSearchParams(location.search).get("density"));

  var Module = {
    canvas: $("canvas"),
    hdMaxDensity: density > 0 ? density : 2,
    hdSyncStore: syncStore,
    hdFatal: fatal,
    hdOfferDownload: offerDownload,
    hdTitleDrawn: () => {
      // From navigation to the first drawn title frame, for the performance page.
      window.harbourDays.startMs = performance.now();
      $("loading").style.display = "none";
      document.body.classList.add("running");
      // The canvas follows the window from now on (the game reads its size on resize).
      window.dispatchEvent(new Event("resize"));
      titleDrawn();
    },
    print: (t) => console.log(t),
    printErr: (t) => console.warn(t),
    setStatus: (t) => { if (t) $("progress").textContent = t; },
    onAbort: (what) => fatal("The game stopped: " + what),
    preRun: [function () {
      const FS = Module.FS;
      // The player's store: IndexedDB under /data, read before the game starts.
      FS.mkdir("/data");
      FS.mount(IDBFS, {}, "/data");
      Module.addRunDependency("store");
      FS.syncfs(true, (err) => {
        if (err) console.error("harbour-days: reading IndexedDB failed", err);
        Module.removeRunDependency("store");
      });
      // Optional settings beside the page.
      Module.addRunDependency("settings");
      fetch("settings.json", {cache: "no-cache"}).then((r) => r.ok ? r.text() : null).catch(() => null)
        .then((text) => {
          if (text !== null) FS.writeFile("/settings.json", text);
          Module.removeRunDependency("settings");
        });
    }],
  };
  window.Module = Module;

  // Hidden or closed: the game writes its store and it goes to IndexedDB at once.
  const hide = () => { if (Module._hd_web_hidden) Module._hd_web_hidden(); };
  document.addEventListener("visibilitychange", () => { if (document.visibilityState === "hidden") hide(); });
  window.addEventListener("pagehide", hide);

  // Nothing on the page scrolls, zooms or selects.
  for (const type of ["touchstart", "touchmove", "touchend", "gesturestart", "dblclick"])
    document.addEventListener(type, (e) => { if (e.target === Module.canvas || type === "gesturestart") e.preventDefault(); },
      {passive: false});

  // Browsers start sound only after a gesture, and Chromium does not count
  // touchstart: the page's audio wakes on the first release of a finger, a
  // button or a key (and again if the system suspended it).
  const wake = () => {
    const audio = Module.SDL2 && Module.SDL2.audioContext;
    if (audio && audio.state !== "running" && audio.state !== "closed") audio.resume().catch(() => {});
  };
  for (const type of ["pointerup", "touchend", "keydown"]) document.addEventListener(type, wake, {capture: true});

  const full = $("fullscreen");
  if (document.documentElement.requestFullscreen) full.classList.add("can");
  // The game keeps its 16:9 picture centred in the canvas: the button goes in
  // the margin to its left (or above it), where it covers nothing of the game.
  const placeFullscreen = () => {
    const r = Module.canvas.getBoundingClientRect(), size = 32, gap = 6;
    const gameW = Math.min(r.width, r.height * 16 / 9), gameH = Math.min(r.height, r.width * 9 / 16);
    const side = (r.width - gameW) / 2, top = (r.height - gameH) / 2;
    let room = true;
    if (side >= size + 2 * gap) {
      full.style.left = r.left + (side - size) / 2 + "px";
      full.style.top = r.top + gap + "px";
    } else if (top >= size + 2 * gap) {
      full.style.left = r.left + gap + "px";
      full.style.top = r.top + (top - size) / 2 + "px";
    } else {
      room = false;
    }
    full.classList.toggle("room", room);
  };
  window.addEventListener("resize", placeFullscreen);
  placeFullscreen();
  // The canvas can change size with the window staying put (the safe area
  // moves when a phone turns): the game hears of it as a resize.
  if (typeof ResizeObserver === "function") {
    let last = "";
    new ResizeObserver(() => {
      const r = Module.canvas.getBoundingClientRect(), now = r.width + "x" + r.height;
      if (now === last) return;
      last = now;
      if (document.body.classList.contains("running")) window.dispatchEvent(new Event("resize"));
    }).observe(Module.canvas);
  }
  full.addEventListener("click", () => {
    if (document.fullscreenElement) { document.exitFullscreen(); return; }
    document.documentElement.requestFullscreen({navigationUI: "hide"}).then(() => {
      if (screen.orientation && screen.orientation.lock) screen.orientation.lock("landscape").catch(() => {});
    }).catch(() => {});
  });

  window.harbourDays = {
    ready,
    // Runs console lines against the live game: {output, status} as the headless console prints them.
    run(text) {
      const p = Module.ccall("hd_web_run", "number", ["string"], [String(text)]);
      const s = Module.UTF8ToString(p);
      Module._free(p);
      const nl = s.indexOf("\n");
      return {status: Number(s.slice(0, nl)), output: s.slice(nl + 1)};
    },
    // A fresh game as `--headless --seed N` gives: an empty store, time moved by the console only.
    reset(options) {
      const seed = options && options.seed !== undefined ? Number(options.seed) : 1;
      return Module._hd_web_reset(seed) === 0;
    },
  };

  if ("serviceWorker" in navigator && location.protocol !== "file:")
    window.addEventListener("load", () => navigator.serviceWorker.register("sw.js").catch(() => {}));
})();
