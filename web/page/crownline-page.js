// The page around the game: the arguments from the address, the save folder in IndexedDB, the
// notch, sound on the first touch, the offline copy, and the console's handles on the game.
//
// Address parameters: ?script=NAME plays scripts/NAME.json (a scripted run; ?script=session plays the
// one crownline.run(...) left), ?seed=N, ?demo=1 (the auto-player plays), ?verbose=1.
'use strict';

(function () {
  const params = new URLSearchParams(location.search);
  const status = document.getElementById('status');
  const args = ['--data-dir', '/save'];
  const script = params.get('script');
  if (script) args.push('--script', '/run/script.json', '--shots', '/run/out');
  if (params.get('seed')) args.push('--seed', params.get('seed'));
  if (params.get('demo') === '1') args.push('--demo');
  if (params.get('verbose') === '1') args.push('--verbose');

  let syncing = false, syncAgain = false;
  const fail = (text) => {
    status.textContent = text;
    status.className = 'failed';
    status.style.display = '';
    console.error('crownline: ' + text);
  };

  const crownline = {
    // The screen's state and texts (boxes in layout units, origin bottom-left), and the output's size.
    screen() {
      const text = Module.UTF8ToString(Module._crownline_screen());
      return JSON.parse(text);
    },
    // Plays a script (its JSON text or object) after a reload.
    run(steps) {
      sessionStorage.setItem('crownline-script', typeof steps === 'string' ? steps : JSON.stringify(steps));
      location.search = '?script=session';
    },
    // The save file as a download.
    exportSave() {
      let bytes;
      try { bytes = Module.FS.readFile('/save/savedata.kvx'); } catch (e) { fail('There is no saved game yet.'); return false; }
      const link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
      link.download = 'savedata.kvx';
      document.body.appendChild(link);
      link.click();
      setTimeout(() => { URL.revokeObjectURL(link.href); link.remove(); }, 1000);
      return true;
    },
    // A chosen save file replaces this browser's; the game starts again on it.
    importSave() {
      const input = document.getElementById('files');
      input.value = '';
      input.onchange = () => {
        const file = input.files[0];
        if (!file) return;
        file.arrayBuffer().then((buffer) => crownline.importBytes(new Uint8Array(buffer)));
      };
      input.click();
    },
    importBytes(bytes) {
      if (crownline.ready) Module._crownline_halt();
      // Written beside and moved over, as the game writes it; then kept in IndexedDB and reloaded.
      Module.FS.writeFile('/save/savedata.kvx.import', bytes);
      Module.FS.rename('/save/savedata.kvx.import', '/save/savedata.kvx');
      Module.FS.syncfs(false, (err) => {
        if (err) { fail('The save could not be stored: ' + err); return; }
        location.reload();
      });
    },
    ended: null, // the exit code once a scripted run is over
    ready: false,
  };
  window.crownline = crownline;

  function insets() {
    const style = getComputedStyle(document.getElementById('insets'));
    const px = (v) => parseFloat(v) || 0;
    // The game's functions exist before the game has loaded; they may be called once it runs.
    if (crownline.ready)
      Module._crownline_set_insets(px(style.paddingLeft), px(style.paddingRight), px(style.paddingTop), px(style.paddingBottom));
  }

  // Browsers start sound only after a touch, a click or a key.
  function unlockSound() {
    const sdl = Module.SDL2;
    const context = sdl && sdl.audioContext;
    if (context && context.state === 'suspended') context.resume();
    if (context && context.state === 'running') {
      ['touchstart', 'touchend', 'mousedown', 'keydown'].forEach((e) => window.removeEventListener(e, unlockSound, true));
    }
  }
  ['touchstart', 'touchend', 'mousedown', 'keydown'].forEach((e) => window.addEventListener(e, unlockSound, true));

  window.Module = {
    canvas: document.getElementById('canvas'),
    arguments: args,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    setStatus: (text) => { if (text && !crownline.ready) status.textContent = text.replace(/\(.*\)/, '').trim() || 'Loading Crownline…'; },
    preRun: [() => {
      const FS = Module.FS;
      FS.mkdir('/save');
      FS.mount(Module.IDBFS, {}, '/save');
      Module.addRunDependency('crownline-save');
      FS.syncfs(true, (err) => {
        if (err) console.warn('crownline: the saved game could not be read from this browser: ' + err);
        Module.removeRunDependency('crownline-save');
      });
      if (script) {
        FS.mkdirTree('/run/out');
        Module.addRunDependency('crownline-script');
        const stored = script === 'session' ? sessionStorage.getItem('crownline-script') : null;
        const text = stored !== null ? Promise.resolve(stored)
          : fetch('scripts/' + encodeURIComponent(script) + '.json').then((r) => {
            if (!r.ok) throw new Error('scripts/' + script + '.json: ' + r.status);
            return r.text();
          });
        text.then((t) => { FS.writeFile('/run/script.json', t); Module.removeRunDependency('crownline-script'); })
          .catch((e) => fail('Cannot load the script: ' + e.message));
      }
    }],
    crownlineStarted() {
      crownline.ready = true;
      status.style.display = 'none';
      insets();
      console.log('crownline: started');
    },
    // The game wrote to its data folder: keep it in IndexedDB.
    crownlineSync() {
      if (syncing) { syncAgain = true; return; }
      syncing = true;
      Module.FS.syncfs(false, (err) => {
        syncing = false;
        if (err) console.warn('crownline: the save could not be stored in this browser: ' + err);
        if (syncAgain) { syncAgain = false; Module.crownlineSync(); }
      });
    },
    // A scripted run is over: its dumps (with the on-screen texts) and shots go to the console.
    crownlineEnded(code) {
      const FS = Module.FS;
      let names = [];
      try { names = FS.readdir('/run/out').filter((n) => n !== '.' && n !== '..').sort(); } catch (e) { names = []; }
      for (const name of names) {
        const path = '/run/out/' + name;
        if (name.endsWith('.json')) {
          console.log('crownline dump ' + name + ' ' + FS.readFile(path, { encoding: 'utf8' }));
        } else if (name.endsWith('.png')) {
          const bytes = FS.readFile(path);
          let binary = '';
          for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
          console.log('crownline shot ' + name + ' data:image/png;base64,' + btoa(binary));
        }
      }
      crownline.ended = code;
      console.log('crownline: script ended with exit code ' + code);
    },
    onAbort: (what) => fail('The game stopped: ' + what),
  };

  window.addEventListener('resize', () => setTimeout(insets, 50));
  window.addEventListener('pagehide', () => { if (crownline.ready) Module._crownline_page_hidden(); });
  window.addEventListener('error', (e) => { if (!crownline.ready) fail('The game could not start: ' + e.message); });

  if ('serviceWorker' in navigator && !script && location.protocol !== 'file:') {
    // A newer build waiting since the last visit comes in now, before the game has loaded anything
    // (a game already running keeps its build until the next start).
    navigator.serviceWorker.addEventListener('controllerchange', () => { if (!crownline.ready) location.reload(); });
    navigator.serviceWorker.register('sw.js').then((registration) => {
      if (registration.waiting && navigator.serviceWorker.controller && !crownline.ready)
        registration.waiting.postMessage('crownline-update');
    }).catch((e) => console.warn('crownline: no offline copy: ' + e));
  }
})();
