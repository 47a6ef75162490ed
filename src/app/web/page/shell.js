// The page around the game: the store in IndexedDB, settings.json, the
// console for automation (window.harbourDays), downloads, full screen and
// the offline cache.
"use strict";
(function () {
  const $ = (id) => document.getElementById(id);
  let titleDrawn, titleFailed;
  const ready = new Promise((resolve, reject) => { titleDrawn = resolve; titleFailed = reject; });
  ready.catch(() => {});

  // The page's own texts in the player's language: page-texts.json holds the
  // "page." texts of every catalogue (made from assets/lang by the build).
  // The system's language until the store says which the player chose.
  const page = {lang: "en", all: null};
  function pageText(id, args) {
    const all = page.all || {};
    let t = all[page.lang] && all[page.lang][id];
    if (typeof t !== "string") t = all.en && all.en[id];
    if (typeof t !== "string") return null;
    return t.replace(/\{(\w+)\}/g, (m, k) => (args && Object.prototype.hasOwnProperty.call(args, k) ? String(args[k]) : m));
  }
  function showPageTexts() {
    document.documentElement.lang = page.lang;
    document.querySelectorAll("[data-text]").forEach((el) => {
      const t = pageText(el.dataset.text);
      if (t !== null) el.textContent = t;
    });
    document.querySelectorAll("[data-title]").forEach((el) => {
      const t = pageText(el.dataset.title);
      if (t !== null) { el.title = t; el.setAttribute("aria-label", t); }
    });
  }
  function pageLanguage(code) {
    if (page.all && typeof code === "string" && page.all[code]) page.lang = code;
    showPageTexts();
  }
  // The store keeps the choice as the code's letters, one byte each.
  function storedLanguage(text) {
    try {
      const v = JSON.parse(text).Language;
      if (!Number.isInteger(v) || v <= 0) return null;
      return String.fromCharCode(v & 255, (v >> 8) & 255, (v >> 16) & 255).replace(/\0+$/, "");
    } catch (e) {
      return null;
    }
  }
  const pageTextsRead = fetch("page-texts.json").then((r) => (r.ok ? r.json() : null)).then((all) => {
    if (!all || typeof all !== "object") return;
    page.all = all;
    const wanted = (navigator.languages || [navigator.language]).map((l) => String(l).split(/[-_]/)[0].toLowerCase());
    pageLanguage(wanted.find((c) => all[c]) || "en");
  }).catch(() => {});

  function fatal(message) {
    $("error-text").textContent = message;
    $("error").style.display = "flex";
    $("loading").style.display = "none";
    document.body.classList.remove("running");
    titleFailed(new Error(message));
  }

  // The save store's copies in IndexedDB, apart from the files: two slots and
  // a pointer to the newer, written in one transaction, so a copy cut short
  // leaves the last whole one in place. A copy counts once its transaction
  // has completed (harbourDays.saved).
  const SAVES_DB = "harbour-days", SAVES = "saves", STORE_FILE = "/data/prefs.json";
  const saves = {db: null, usable: false, gen: 0, complete: 0, sent: null, inFlight: 0, pending: false,
    retry: null, problem: ""};

  function saveProblem(text) {
    if (text === saves.problem) return;
    saves.problem = text;
    if (text) console.error("harbour-days: progress can't be saved: " + text);
    if (Module._hd_web_save_problem) Module.ccall("hd_web_save_problem", null, ["string"], [text]);
  }

  function whyFailed(e) {
    const name = e && e.name;
    if (name === "QuotaExceededError")
      return pageText("page.storage_full") || "the browser's storage for this page is full";
    if (name === "SecurityError" || name === "InvalidStateError")
      return pageText("page.storage_blocked") ||
        "this browser does not let the page keep data (private mode or blocked site data)";
    return (pageText("page.storage_refused") || "the browser refused to store it") + (name ? " (" + name + ")" : "");
  }

  function openSaves() {
    return new Promise((resolve) => {
      let done = false;
      const finish = (db, err) => {
        if (done) return;
        done = true;
        resolve({db, err});
      };
      // A browser that never answers counts as one that refused.
      setTimeout(() => finish(null, new DOMException("IndexedDB did not answer", "TimeoutError")), 4000);
      let req;
      try {
        req = indexedDB.open(SAVES_DB, 1);
      } catch (e) {
        finish(null, e);
        return;
      }
      req.onupgradeneeded = () => req.result.createObjectStore(SAVES);
      req.onsuccess = () => {
        const db = req.result;
        db.onversionchange = () => db.close();
        if (done) db.close(); else finish(db, null);
      };
      req.onerror = () => finish(null, req.error);
      req.onblocked = () => finish(null, new DOMException("IndexedDB is blocked", "InvalidStateError"));
    });
  }

  // The newest whole copy of the store and the cached settings.json.
  function readSaves(db) {
    return new Promise((resolve, reject) => {
      const tx = db.transaction(SAVES, "readonly");
      const os = tx.objectStore(SAVES);
      const got = {};
      for (const k of ["pointer", "slot0", "slot1", "settings"]) os.get(k).onsuccess = (e) => { got[k] = e.target.result; };
      tx.oncomplete = () => {
        const slots = [got.slot0, got.slot1].filter((s) => s && typeof s.text === "string" && typeof s.gen === "number");
        let copy = slots.find((s) => got.pointer && s.gen === got.pointer.gen);
        if (!copy) copy = slots.sort((a, b) => b.gen - a.gen)[0];
        resolve({copy, settings: got.settings});
      };
      tx.onerror = tx.onabort = () => reject(tx.error);
    });
  }

  function writeCopy(text) {
    const gen = saves.gen + 1;
    let tx;
    try {
      tx = saves.db.transaction(SAVES, "readwrite");
      const os = tx.objectStore(SAVES);
      os.put({gen, text}, "slot" + (gen % 2));
      os.put({gen}, "pointer");
    } catch (e) {
      if (tx) try { tx.abort(); } catch (_) { /* already over */ }
      copyFailed(e);
      return;
    }
    saves.gen = gen;
    saves.sent = text;
    saves.inFlight++;
    tx.oncomplete = () => {
      saves.inFlight--;
      saves.complete = Math.max(saves.complete, gen);
      window.harbourDays.saved = saves.complete;
      saveProblem("");
      if (saves.pending && saves.inFlight === 0) { saves.pending = false; saveStore(false); }
    };
    tx.onabort = () => {
      saves.inFlight--;
      copyFailed(tx.error);
    };
    // Sent to the disk now, not when this task ends: the page may be going.
    if (tx.commit) try { tx.commit(); } catch (_) { /* committing already */ }
  }

  function copyFailed(e) {
    saves.sent = null;  // the next try writes this text again
    saveProblem(whyFailed(e));
    // Until saving works again: the next change tries, and a timer does.
    if (!saves.retry) saves.retry = setTimeout(() => { saves.retry = null; saveStore(false); }, 3000);
  }

  // After a frame that wrote the store (one copy at a time, the latest next),
  // and at once when the page is hidden or closed.
  function saveStore(urgent) {
    syncFiles(urgent);
    if (!saves.usable) return;
    let text;
    try {
      text = Module.FS.readFile(STORE_FILE, {encoding: "utf8"});
    } catch (e) {
      return;  // no store written yet
    }
    if (text === saves.sent) return;
    if (saves.inFlight > 0 && !urgent) {
      saves.pending = true;
      return;
    }
    writeCopy(text);
  }

  // The other files of /data (pictures, the log) through IDBFS: one sync at a
  // time, at most one a second, and only once the first read of them worked
  // (a sync after a failed read would remove what IndexedDB holds).
  const files = {usable: false, syncing: false, again: false, last: 0, timer: null};
  function syncFiles(urgent) {
    if (!files.usable) return;
    if (files.syncing) { files.again = true; return; }
    const wait = files.last + 1000 - performance.now();
    if (wait > 0 && !urgent) {
      if (!files.timer) files.timer = setTimeout(() => { files.timer = null; syncFiles(false); }, wait);
      return;
    }
    files.syncing = true;
    files.last = performance.now();
    Module.FS.syncfs(false, (err) => {
      files.syncing = false;
      if (err) console.error("harbour-days: saving files to IndexedDB failed", err);
      if (files.again) { files.again = false; syncFiles(false); }
    });
  }

  // settings.json from beside the page, in the background: the start uses the
  // copy kept from an earlier visit (or none), a newer one counts from the
  // next start.
  function fetchSettings(cached) {
    return fetch("settings.json", {cache: "no-cache"}).then((r) => {
      if (r.ok) return r.text();
      if (r.status === 404) return null;
      throw new Error("HTTP " + r.status);
    }).then((text) => {
      if (text === (cached === undefined ? null : cached)) return "same";
      if (!saves.db) return "not kept";
      return new Promise((resolve) => {
        try {
          const tx = saves.db.transaction(SAVES, "readwrite");
          if (text === null) tx.objectStore(SAVES).delete("settings"); else tx.objectStore(SAVES).put(text, "settings");
          tx.oncomplete = () => resolve(text === null ? "removed" : "kept");
          tx.onabort = () => resolve("not kept");
        } catch (e) {
          resolve("not kept");
        }
      });
    }).catch(() => "offline");
  }

  // An orderly end (the game stopped by itself): no error, a way back.
  function ended(message) {
    $("ended-text").textContent = message;
    $("ended").style.display = "flex";
    document.body.classList.remove("running");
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

  // The game's code is fetched and compiled from the page's first moment (as
  // it streams in, with the server's or the offline cache's application/wasm
  // type), not only once harbour-days.js has loaded; a host sending another
  // type gets the whole file compiled.
  const CODE = "harbour-days.wasm";
  const compiled = (typeof WebAssembly.compileStreaming === "function"
    ? WebAssembly.compileStreaming(fetch(CODE, {credentials: "same-origin"}))
    : Promise.reject(new Error("no streaming"))).catch(() =>
    fetch(CODE, {credentials: "same-origin"}).then((r) => {
      if (!r.ok) throw new Error(CODE + ": HTTP " + r.status);
      return r.arrayBuffer();
    }).then((bytes) => WebAssembly.compile(bytes)));
  compiled.catch(() => {});
  function instantiateWasm(imports, done) {
    compiled.then((module) => WebAssembly.instantiate(module, imports).then((instance) => done(instance, module)))
      .catch((e) => fatal("The game's code did not load: " + e.message));
    return {};
  }

  // The drawing density's cap (pixels per CSS pixel); ?density=1.5 tries another.
  const density = Number(new URLSearchParams(location.search).get("density"));

  var Module = {
    canvas: $("canvas"),
    instantiateWasm,
    // The game decodes its own pictures: the browser need not decode every
    // packed PNG before the start (no one would use its copies).
    noImageDecoding: true,
    noAudioDecoding: true,
    hdMaxDensity: density > 0 ? density : 2,
    hdSyncStore: saveStore,
    hdFatal: fatal,
    hdEnded: ended,
    hdOfferDownload: offerDownload,
    // The start's steps, for the performance page: the code compiled and
    // the files in place, the game set up, its first title frame drawn.
    onRuntimeInitialized: () => { window.harbourDays.runtimeMs = performance.now(); },
    hdSetUp: () => { window.harbourDays.setUpMs = performance.now(); },
    hdTitleDrawn: () => {
      // From navigation to the first drawn title frame, for the performance page.
      window.harbourDays.startMs = performance.now();
      $("loading").style.display = "none";
      document.body.classList.add("running");
      // The canvas follows the window from now on (the game reads its size on resize).
      window.dispatchEvent(new Event("resize"));
      // A store that could not be opened is shown in the game from the start.
      if (saves.problem) Module.ccall("hd_web_save_problem", null, ["string"], [saves.problem]);
      titleDrawn();
    },
    print: (t) => console.log(t),
    printErr: (t) => console.warn(t),
    // The loader's own words are English: its count in the page's words.
    setStatus: (t) => {
      const m = /\((\d+)\/(\d+)\)/.exec(t || "");
      if (m && Number(m[2]) > 0) $("progress").textContent = (pageText("page.loading") || "Loading…") + " " +
        Math.floor((100 * Number(m[1])) / Number(m[2])) + " %";
    },
    onAbort: (what) => fatal((pageText("page.stopped", {what: String(what)}) || "The game stopped: " + what)),
    preRun: [function () {
      const FS = Module.FS;
      // The player's files: IndexedDB under /data, read before the game starts;
      // then the newest whole copy of the store over the file IDBFS kept.
      FS.mkdir("/data");
      FS.mount(IDBFS, {}, "/data");
      Module.addRunDependency("store");
      const filesRead = new Promise((resolve) => FS.syncfs(true, (err) => {
        if (err) console.error("harbour-days: reading files from IndexedDB failed", err);
        files.usable = !err;
        resolve();
      }));
      let cachedSettings;
      Promise.all([filesRead, openSaves()]).then(([, opened]) => {
        if (!opened.db) throw opened.err;
        saves.db = opened.db;
        return readSaves(opened.db);
      }).then(({copy, settings}) => {
        if (copy) {
          pageTextsRead.then(() => pageLanguage(storedLanguage(copy.text)));
          FS.writeFile(STORE_FILE, copy.text);
          saves.gen = saves.complete = copy.gen;
          saves.sent = copy.text;
        }
        window.harbourDays.saved = saves.complete;
        // Only a store read whole may be written over: nothing earlier is lost.
        saves.usable = true;
        cachedSettings = typeof settings === "string" ? settings : undefined;
        if (cachedSettings !== undefined) FS.writeFile("/settings.json", cachedSettings);
      }).catch((e) => {
        console.error("harbour-days: IndexedDB cannot be used", e);
        saves.problem = whyFailed(e);
      }).then(() => {
        Module.removeRunDependency("store");
        window.harbourDays.settingsFetched = fetchSettings(cachedSettings);
      });
      if (navigator.storage && navigator.storage.persist)
        window.harbourDays.persisted = navigator.storage.persist().catch(() => false);
    }],
  };
  window.Module = Module;

  // Hidden or closed: the game saves the scene's progress and the store goes
  // to IndexedDB at once (the page may not get another task).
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
