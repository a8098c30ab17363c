// The page's side of the browser build, run before the game's main: the saves put back from the
// browser's storage, sound and full screen started by the first touch.
(function () {
  const prefix = "escape-house:";

  // The page's local storage, or null where the browser refuses it (some private windows).
  function openStorage() {
    try {
      const storage = globalThis.localStorage;
      storage.setItem(prefix + "probe", "1");
      storage.removeItem(prefix + "probe");
      return storage;
    } catch (error) {
      return null;
    }
  }

  function restoreSaves(storage) {
    for (let i = 0; i < storage.length; ++i) {
      const key = storage.key(i);
      if (!key || !key.startsWith(prefix) || key === prefix + "probe") continue;
      const path = key.slice(prefix.length);
      const folder = path.slice(0, path.lastIndexOf("/"));
      if (folder) FS.mkdirTree(folder);
      FS.writeFile(path, storage.getItem(key));
    }
  }

  Module.preRun = [].concat(Module.preRun || [], function () {
    // The game's data folder, as a desktop has it after the first run: the analytics log and
    // the saves go there.
    FS.mkdirTree("/home/web_user/.local/share/escape-house");
    Module.ehStorage = openStorage();
    if (Module.ehStorage) restoreSaves(Module.ehStorage);
    else if (Module.ehNotice) Module.ehNotice("This browser window keeps no storage: progress will not be kept.");
  });

  // Browsers start sound and full screen only from a gesture: the first touch asks for both
  // (full screen on touch screens only), and sound resumes on any gesture until it plays.
  let askedFullscreen = false;
  function onGesture(event) {
    const audio = Module.ehAudio;
    if (audio && audio.context.state !== "running") audio.context.resume().catch(() => {});
    if (event.type === "touchend" && !askedFullscreen) {
      askedFullscreen = true;
      const root = document.documentElement;
      if (root.requestFullscreen && !document.fullscreenElement)
        root.requestFullscreen({ navigationUI: "hide" }).catch(() => {});
    }
  }
  // Leaving the page (or the back-forward cache) pauses and mutes as hiding it does.
  addEventListener("pagehide", () => Module._eh_page_hidden && Module._eh_page_hidden(1));
  addEventListener("pageshow", (event) => event.persisted && Module._eh_page_hidden && Module._eh_page_hidden(0));
  for (const type of ["touchend", "mousedown", "keydown"])
    addEventListener(type, onGesture, { capture: true, passive: true });
})();
