// Emscripten's page functions the game replaces at link time.
mergeInto(LibraryManager.library, {
  // SDL's audio driver calls these from its own script without declaring
  // them; SDL's video asks for the density from the start, so they come along.
  emscripten_get_device_pixel_ratio__deps: ["$autoResumeAudioContext", "$dynCall"],
  // The canvas's pixels per CSS pixel: the screen's, at most Module.hdMaxDensity
  // (2). A phone at 3 would fill 2.25 times the pixels of 2, for text and
  // pictures that look the same at arm's length.
  emscripten_get_device_pixel_ratio: function () {
    var d = (typeof devicePixelRatio === "number" && devicePixelRatio) || 1;
    return Math.min(d, Module["hdMaxDensity"] || 2);
  },
});
