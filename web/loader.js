// Blocktown's loader page: checks WebGL2, shows download progress, keeps the save in IndexedDB,
// and hands the browser's phone life (hiding, back gesture, rotation, notches, fullscreen) to the game.
'use strict';
(function () {
  const $ = (id) => document.getElementById(id);
  const cover = $('cover'), fill = $('fill'), statusLine = $('status'), errorBox = $('error');
  const SAVE_DIR = '/save';
  const PIXEL_RATIO_CAP = 2;
  const api = { error: null };
  window.blocktown = api;

  function fail(text) {
    api.error = text;
    cover.style.display = 'flex';
    $('bar').style.display = 'none';
    statusLine.textContent = '';
    errorBox.textContent = text;
    errorBox.style.display = 'block';
  }

  const probe = document.createElement('canvas');
  if (!probe.getContext('webgl2')) {
    fail('Blocktown needs WebGL 2, which this browser does not offer (or has switched off). ' +
         'Try a current Chrome, Firefox, Edge or Safari (15 or later), with hardware acceleration on.');
    return;
  }
  if (typeof WebAssembly !== 'object') {
    fail('Blocktown needs WebAssembly, which this browser does not offer.');
    return;
  }

  // ---- download progress: the game's code and its data, by the sizes the build wrote down
  let sizes = { wasm: 0, data: 0 };
  const got = { wasm: 0, data: 0 };
  function showProgress() {
    const total = sizes.wasm + sizes.data;
    if (total > 0) {
      const done = Math.min(1, (got.wasm + got.data) / total);
      fill.style.width = (done * 100).toFixed(1) + '%';
      statusLine.textContent = 'Downloading... ' + Math.round(done * 100) + ' %';
    }
  }
  async function fetchWasm(imports, receive) {
    const response = await fetch('blocktown.wasm');
    if (!response.ok) throw new Error('blocktown.wasm: HTTP ' + response.status);
    const reader = response.body.getReader();
    const parts = [];
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      got.wasm += value.length;
      showProgress();
    }
    const bytes = new Uint8Array(got.wasm);
    let at = 0;
    for (const p of parts) { bytes.set(p, at); at += p.length; }
    const { instance, module } = await WebAssembly.instantiate(bytes, imports);
    receive(instance, module);
  }

  // ---- the save: the data folder lives in IndexedDB; one tab writes it
  let syncTimer = 0, syncing = false, syncAgain = false;
  function syncSave() {
    clearTimeout(syncTimer);
    syncTimer = 0;
    if (Module.btSaveHeldElsewhere || !Module.FS) return;
    if (syncing) { syncAgain = true; return; }
    syncing = true;
    Module.FS.syncfs(false, (err) => {
      syncing = false;
      if (err) console.warn('blocktown: the save could not be copied to IndexedDB:', err);
      if (syncAgain) { syncAgain = false; syncSave(); }
    });
  }
  function takeSaveLock(done) {
    if (navigator.locks && navigator.locks.request) {
      navigator.locks.request('blocktown-save', { ifAvailable: true }, (lock) => {
        Module.btSaveHeldElsewhere = !lock;
        done();
        return lock ? new Promise(() => {}) : undefined; // held for the page's life
      }).catch(() => done());
      return;
    }
    // Pages on a plain-http address (a phone on the local network) have no Web Locks: ask the
    // other tabs of this origin instead.
    if (typeof BroadcastChannel !== 'function') { done(); return; }
    const channel = new BroadcastChannel('blocktown-save');
    let other = false;
    channel.onmessage = (e) => {
      if (e.data === 'who-saves' && !Module.btSaveHeldElsewhere) channel.postMessage('i-save');
      if (e.data === 'i-save') other = true;
    };
    channel.postMessage('who-saves');
    setTimeout(() => { Module.btSaveHeldElsewhere = other; done(); }, 250);
  }

  const args = ['--data-dir', SAVE_DIR].concat(new URLSearchParams(location.search).getAll('arg'));
  const Module = {
    canvas: $('canvas'),
    arguments: args,
    btPixelRatioCap: PIXEL_RATIO_CAP,
    btBackRequests: 0,
    btSaveHeldElsewhere: false,
    btRequestSaveSync() {
      // Gathers the writes of a moment (the wallet writes its coins and their check together).
      if (!syncTimer) syncTimer = setTimeout(syncSave, 400);
    },
    instantiateWasm(imports, receive) {
      fetchWasm(imports, receive).catch((e) => fail('The game could not be loaded: ' + e.message));
      return {};
    },
    preRun: [function () {
      const FS = Module.FS;
      FS.mkdir(SAVE_DIR);
      FS.mount(FS.filesystems.IDBFS, {}, SAVE_DIR);
      Module.addRunDependency('blocktown-save');
      FS.syncfs(true, (err) => {
        if (err) console.warn('blocktown: no saved game could be read from IndexedDB:', err);
        takeSaveLock(() => Module.removeRunDependency('blocktown-save'));
      });
    }],
    setStatus(text) {
      const m = /\((\d+)\/(\d+)\)/.exec(text || '');
      if (m) { got.data = Number(m[1]); if (!sizes.data) sizes.data = Number(m[2]); showProgress(); }
    },
    onRuntimeInitialized() {
      // From here the game draws its own loading screen.
      cover.style.display = 'none';
      document.body.classList.add('started');
      if (navigator.maxTouchPoints > 0 && Module._bt_page_set_touch_screen) Module._bt_page_set_touch_screen(1);
      updateSafeArea();
    },
    print(text) { console.log(text); },
    printErr(text) { console.warn(text); },
    onAbort(what) { fail('Blocktown stopped: ' + what); },
  };
  window.Module = Module;

  api.status = function () {
    const s = Module.btStatusJson ? JSON.parse(Module.btStatusJson) : {};
    s.loaded = !!Module.btStatusJson;
    s.pixelRatio = Math.min(window.devicePixelRatio || 1, PIXEL_RATIO_CAP);
    // The browser keeps sound suspended until the first touch, click or key; SDL resumes it then.
    const audio = Module.SDL2 && Module.SDL2.audioContext;
    s.audio = audio ? audio.state : 'none';
    return s;
  };
  // A saved setting's value as text, or null when it is not there. Called straight, not through
  // ccall: while the game's loop waits for the next frame, ccall would take any call for part of
  // that wait and hand back a promise.
  api.saved = function (key) {
    if (!Module._bt_page_saved || !Module._malloc) return null;
    const size = Module.lengthBytesUTF8(String(key)) + 1;
    const at = Module._malloc(size);
    try {
      Module.stringToUTF8(String(key), at, size);
      const value = JSON.parse(Module.UTF8ToString(Module._bt_page_saved(at)));
      return value === null ? null : String(value);
    } finally {
      Module._free(at);
    }
  };

  // ---- phone life
  document.addEventListener('visibilitychange', () => { if (document.hidden) syncSave(); });
  window.addEventListener('pagehide', syncSave);
  document.addEventListener('contextmenu', (e) => e.preventDefault());
  // The back gesture opens the pause menu instead of leaving the game.
  history.pushState({ blocktown: true }, '');
  window.addEventListener('popstate', () => {
    Module.btBackRequests++;
    history.pushState({ blocktown: true }, '');
  });
  // Fullscreen and landscape where the browser allows it, on the first touch (it must come from one).
  document.addEventListener('touchend', function once() {
    document.removeEventListener('touchend', once);
    const root = document.documentElement;
    const request = root.requestFullscreen || root.webkitRequestFullscreen;
    if (!request) return;
    Promise.resolve(request.call(root, { navigationUI: 'hide' }))
      .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock('landscape'))
      .catch(() => {});
  }, { passive: true });
  // Sound may start only from a gesture the browser counts as one: a touch's end, a click, a key.
  // SDL tries at touchstart, which does not count, and then stops trying; this goes on until it runs.
  function resumeSound() {
    const audio = Module.SDL2 && Module.SDL2.audioContext;
    if (audio && audio.state === 'suspended') audio.resume().catch(() => {});
    if (audio && audio.state === 'running') {
      for (const kind of ['touchend', 'pointerup', 'click', 'keydown']) document.removeEventListener(kind, resumeSound, true);
    }
  }
  for (const kind of ['touchend', 'pointerup', 'click', 'keydown']) document.addEventListener(kind, resumeSound, true);
  // Notches and rounded corners: the HUD keeps inside the safe area, in drawn pixels.
  function updateSafeArea() {
    if (!Module._bt_page_set_safe_insets) return;
    const style = getComputedStyle($('safe'));
    const ratio = Math.min(window.devicePixelRatio || 1, PIXEL_RATIO_CAP);
    const px = (v) => (parseFloat(v) || 0) * ratio;
    Module._bt_page_set_safe_insets(px(style.left), px(style.top), px(style.right), px(style.bottom));
  }
  window.addEventListener('resize', updateSafeArea);

  fetch('sizes.json').then((r) => (r.ok ? r.json() : sizes)).catch(() => sizes).then((s) => {
    sizes = s;
    const script = document.createElement('script');
    script.src = 'blocktown.js';
    script.onerror = () => fail('The game could not be loaded (blocktown.js is missing).');
    document.body.appendChild(script);
  });
})();
