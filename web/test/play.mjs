// Plays the browser build in headless chromium with touches only, as a player on a phone would:
// splash, main menu, a whole match (cards dragged onto the board, Fight, an upgrade picked, again until
// the match ends), the result, back to the menu; then reloads the page and checks that the progress
// was kept. Writes screenshots and a figures file to the output folder.
//
//   node play.mjs URL OUTDIR
//
// The page is read only through what it shows: the texts on screen with their boxes and the screen's
// name and phase (window.crownline.screen()), the way a script's dump reads them.
import puppeteer from 'puppeteer-core';
import fs from 'node:fs';
import path from 'node:path';

const [url, out] = process.argv.slice(2);
if (!url || !out) {
  console.error('usage: node play.mjs URL OUTDIR');
  process.exit(2);
}
fs.mkdirSync(out, { recursive: true });
const figures = {};
const log = (...a) => console.log('web test:', ...a);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function fail(message) {
  console.error('web test: FAILED: ' + message);
  process.exitCode = 1;
  throw new Error(message);
}

async function screen() {
  return page.evaluate(() => (window.crownline && window.crownline.ready ? window.crownline.screen() : null));
}

// A running tutorial points where to tap or drag and waits for it; a player follows the hint, and so
// does every wait here. True when a hint was followed.
async function followHint(s) {
  const t = s && s.state.tutorial;
  if (!t || !t.running) return false;
  if (Array.isArray(t.tap)) {
    log('tutorial ' + t.running + ': tap the hint');
    await tap(t.tap[0], t.tap[1]);
  } else if (Array.isArray(t.drag)) {
    log('tutorial ' + t.running + ': drag the hint');
    await drag(t.drag[0], t.drag[1]);
  } else {
    return false;
  }
  await sleep(900);
  return true;
}

const tutorialRunning = (s) => !!(s && s.state.tutorial && s.state.tutorial.running);

async function until(what, test, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const s = await screen();
    if (s && test(s)) return s;
    if (await followHint(s)) continue;
    if (Date.now() > end) fail('timed out after ' + seconds + ' s waiting for ' + what + '; last screen: ' +
      JSON.stringify(s && { scene: s.state.scene, canvas: s.state.canvas, state: s.state.state, phase: s.state.phase }));
    await sleep(100);
  }
}

// Layout units (1080 x 1920, origin bottom-left) to the page's CSS pixels, as the game letterboxes.
function toPage(s, x, y) {
  const [w, h] = s.output.split('x').map(Number);
  const scale = Math.min(w / 1080, h / 1920);
  const ox = (w - 1080 * scale) / 2, oy = (h - 1920 * scale) / 2;
  const cssPerPixel = 390 / w;
  return { x: (ox + x * scale) * cssPerPixel, y: (oy + (1920 - y) * scale) * cssPerPixel };
}

async function tap(x, y) {
  const s = await screen();
  const p = toPage(s, x, y);
  await page.touchscreen.tap(p.x, p.y);
  await sleep(150);
}

async function drag(from, to) {
  const s = await screen();
  const a = toPage(s, from[0], from[1]), b = toPage(s, to[0], to[1]);
  await page.touchscreen.touchStart(a.x, a.y);
  await sleep(120);
  for (let i = 1; i <= 6; ++i) {
    await page.touchscreen.touchMove(a.x + (b.x - a.x) * i / 6, a.y + (b.y - a.y) * i / 6);
    await sleep(20);
  }
  await sleep(200);
  await page.touchscreen.touchEnd();
  await sleep(150);
}

function findText(s, pattern) {
  return s.texts.find((t) => (typeof pattern === 'string' ? t.text === pattern : pattern.test(t.text)));
}

async function tapText(pattern, seconds = 20) {
  const s = await until('the text ' + pattern, (x) => !!findText(x, pattern), seconds);
  const t = findText(s, pattern);
  await tap(t.rect[0] + t.rect[2] / 2, t.rect[1] + t.rect[3] / 2);
}

async function shot(name) {
  await page.screenshot({ path: path.join(out, name + '.png') });
  log('shot ' + name + '.png');
}

const inMenu = (s) => s.state.scene === 'MainMenu' && s.state.canvas === 'MainMenuCanvas';

async function run() {
  // First visit: nothing cached, nothing saved.
  const start = Date.now();
  await page.goto(url, { waitUntil: 'load' });
  // Downloaded, compiled and running (the splash shows), then the menu after the splash and its fade.
  let s = await until('the game to start', () => true, 60);
  figures.loadToStartSeconds = (Date.now() - start) / 1000;
  s = await until('the main menu', inMenu, 60);
  figures.loadToMenuSeconds = (Date.now() - start) / 1000;
  log('main menu after ' + figures.loadToMenuSeconds + ' s');
  await sleep(3000);
  s = await screen();
  const menuTexts = s.texts.map((t) => t.text);
  await shot('menu');

  // Sound plays once a touch came (headless chromium lets it play before one; a phone does not).
  const audioState = () => page.evaluate(() => {
    const c = window.Module && Module.SDL2 && Module.SDL2.audioContext;
    return c ? c.state : 'none';
  });
  figures.soundBeforeTouch = await audioState();
  // The battle page's play button (the shots' script taps the same place).
  await tap(540, 320);
  await sleep(300);
  figures.soundAfterTouch = await audioState();
  log('sound before the first touch: ' + figures.soundBeforeTouch + ', after: ' + figures.soundAfterTouch);
  if (figures.soundAfterTouch !== 'running') fail('no sound after the first touch (' + figures.soundAfterTouch + ')');
  s = await until('the battle', (x) => x.state.scene === 'GameScene' && x.state.phase === 'Shop', 120);
  log('in the battle');
  await sleep(1500);

  // Frame times while the shop runs: between animation frames, and the game's own share of each.
  await screen();
  figures.frames = await page.evaluate(() => new Promise((resolve) => {
    const times = [];
    let last = performance.now();
    const step = (now) => {
      times.push(now - last);
      last = now;
      if (times.length < 180) requestAnimationFrame(step); else resolve(times);
    };
    requestAnimationFrame(step);
  })).then((times) => {
    const sorted = [...times].sort((a, b) => a - b);
    return { count: times.length, meanMs: times.reduce((a, b) => a + b, 0) / times.length,
      p50Ms: sorted[Math.floor(sorted.length / 2)], p95Ms: sorted[Math.floor(sorted.length * 0.95)] };
  });
  const timed = await screen();
  figures.frames.gameMs = timed.frameMs;
  figures.frames.gameFrames = timed.frames;
  log('frame time: ' + JSON.stringify(figures.frames));
  // The first battle teaches the game: its lessons are followed by their hints; after them the fights
  // run at four times the pace (the speed button: x1, x2, x4).
  let fast = false;
  const speedUp = async () => {
    if (fast) return;
    await tapText('x1');
    await tapText('x2');
    await until('the speed x4', (x) => !!findText(x, 'x4'), 10);
    fast = true;
  };

  const cards = [952, 746, 540, 334, 128];
  const slots = [[457, 1208], [450, 1111], [443, 997], [434, 862], [422, 699], [409, 497]];
  let waves = 0, lessons = 0, shopShot = false, fightShot = false;
  const matchEnd = Date.now() + 15 * 60000;
  while (Date.now() < matchEnd) {
    s = await screen();
    if (s.state.phase === 'GameOver' || s.state.scene !== 'GameScene') break;
    if (await followHint(s)) {
      ++lessons;
      continue;
    }
    if (tutorialRunning(s)) {
      await sleep(300);
      continue;
    }
    if (s.state.phase === 'Shop') {
      const names = s.texts.filter((t) => /^Player \d+$/.test(t.text)).map((t) => t.rect.map(Math.round));
      log('insets: ' + JSON.stringify(s.state.insets.shop) + ', the player\'s name at ' + JSON.stringify(names));
      await speedUp();
      if (!shopShot) { await sleep(1500); await shot('shop'); shopShot = true; }
      // Every card onto every slot in turn: a card lands where it can (a free slot or a tower of its type).
      // A card's name shows on it in the shop row; once it is gone the card was placed.
      // The selling card is left alone: it would sell the towers placed.
      const near = (t, x) => Math.abs(t.rect[0] + t.rect[2] / 2 - x) < 90 && t.rect[1] > 200 && t.rect[1] < 560;
      const cardAt = (sc, x) => sc.texts.some((t) => /^[A-Z][A-Z ]+$/.test(t.text) && near(t, x)) &&
        !sc.texts.some((t) => t.text === 'SELL' && near(t, x));
      for (const x of cards) {
        for (const slot of slots) {
          let now = await screen();
          if (now.state.phase !== 'Shop' || !cardAt(now, x)) break;
          await drag([x, 330], slot);
        }
      }
      s = await screen();
      if (s.state.phase === 'Shop') await tapText('FIGHT');
      // Start-of-wave effects, then the hero upgrade offer: its first card is taken.
      const end = Date.now() + 60000;
      let pressed = Date.now();
      for (;;) {
        s = await screen();
        if (s.state.phase === 'Fight' || s.state.phase === 'GameOver') break;
        if (await followHint(s)) continue;
        // A lesson that began as Fight was pressed took the press: Fight again once it is over.
        if (s.state.phase === 'Shop' && !tutorialRunning(s) && Date.now() - pressed > 3000) {
          await tapText('FIGHT');
          pressed = Date.now();
        }
        const up = s.state.heroUpgrades;
        if (up && up.open && up.cards.length) {
          await sleep(800);
          await tap(up.cards[0].at[0], up.cards[0].at[1]);
          await sleep(500);
        }
        if (Date.now() > end) fail('no fight within a minute of pressing Fight: ' + JSON.stringify({ phase: s.state.phase, state: s.state.state, upgrades: s.state.heroUpgrades, tutorial: s.state.tutorial, texts: s.texts.map((t) => t.text) }));
        await sleep(200);
      }
      ++waves;
      log('wave ' + waves + ' fought');
      if (!fightShot) { await sleep(2500); await shot('fight'); fightShot = true; }
      s = await until('the end of the wave', (x) => x.state.phase !== 'Fight', 300);
    } else {
      // An upgrade window still open, or effects before the wave.
      if (s.state.heroUpgrades && s.state.heroUpgrades.open && s.state.heroUpgrades.cards.length) {
        const at = s.state.heroUpgrades.cards[0].at;
        await tap(at[0], at[1]);
      }
      await sleep(500);
    }
  }
  s = await until('the result', (x) => /WinState|LoseState/.test(x.state.state), 120);
  figures.result = s.state.state;
  figures.waves = waves;
  figures.lessonsFollowed = lessons;
  if (!lessons) fail('the first battle taught nothing: no tutorial hint was followed');
  log('match over: ' + s.state.state + ' after ' + waves + ' waves');
  await sleep(2500);
  await shot('result');
  await tapText('Continue', 30);
  s = await until('the main menu again', inMenu, 120);
  await sleep(3000);
  // Popups after a match (league, level-up...) are closed the way a player would; the menu's lessons
  // (a card upgrade, back to the lobby, the profile) follow them and are followed by their hints. Done
  // when nothing asks for a while.
  let quiet = 0, menuLessons = 0;
  const menuEnd = Date.now() + 120000;
  while (quiet < 3) {
    if (Date.now() > menuEnd) fail('the menu kept asking for two minutes after the match');
    s = await screen();
    if (await followHint(s)) {
      ++menuLessons;
      quiet = 0;
      continue;
    }
    const button = !tutorialRunning(s) && findText(s, /^(Continue|OK|Close|Cancel|Claim|Collect|Great!?)$/);
    if (button) {
      await tap(button.rect[0] + button.rect[2] / 2, button.rect[1] + button.rect[3] / 2);
      quiet = 0;
    } else {
      ++quiet;
    }
    await sleep(1500);
  }
  figures.menuLessonsFollowed = menuLessons;
  log('menu lessons followed: ' + menuLessons);
  s = await screen();
  const afterTexts = s.texts.map((t) => t.text);
  await shot('menu-after');

  // The tab hidden: the game sleeps (and saves); shown again, it goes on.
  const setHidden = (hidden) => page.evaluate((h) => {
    if (h) {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    } else {
      delete document.hidden;
      delete document.visibilityState;
    }
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  await screen();
  await sleep(1000);
  const asleep = await screen();
  await setHidden(false);
  await sleep(1000);
  const awake = await screen();
  log('frames while hidden: ' + asleep.frames + ', in the second after: ' + awake.frames);
  if (asleep.frames > 1) fail('the game ran on in a hidden tab (' + asleep.frames + ' frames)');
  if (awake.frames < 10) fail('the game did not go on when the tab showed again');

  // A reload: the menu shows the same progress.
  await page.evaluate(() => new Promise((r) => setTimeout(r, 1500)));
  const reloadStart = Date.now();
  await page.reload({ waitUntil: 'load' });
  s = await until('the main menu after the reload', inMenu, 60);
  figures.reloadToMenuSeconds = (Date.now() - reloadStart) / 1000;
  await sleep(3000);
  s = await screen();
  const reloadTexts = s.texts.map((t) => t.text);
  const numbers = (texts) => texts.filter((t) => /\d/.test(t) && !/:\d\d/.test(t));
  const before = numbers(menuTexts), after = numbers(afterTexts), reloaded = numbers(reloadTexts);
  log('menu numbers first: ' + JSON.stringify(before));
  log('menu numbers after the match: ' + JSON.stringify(after));
  log('menu numbers after the reload: ' + JSON.stringify(reloaded));
  if (JSON.stringify(before) === JSON.stringify(after)) fail('the match changed nothing on the menu');
  for (const t of after) {
    if (!reloaded.includes(t)) fail('after the reload the menu lost "' + t + '"');
  }
  await shot('menu-reloaded');
  figures.saved = true;
  log('progress kept across the reload');

  // Settings: the save handed out as a file, then taken in again (the game starts on it).
  await tapText('Settings');
  await until('the settings', (x) => !!findText(x, 'Export'), 10);
  await sleep(800);
  await shot('settings');
  const downloads = fs.mkdtempSync(path.join(out, 'downloads-'));
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await tapText('Export');
  const exported = path.join(downloads, 'savedata.kvx');
  for (let i = 0; i < 50 && !fs.existsSync(exported); ++i) await sleep(100);
  if (!fs.existsSync(exported)) fail('Export save wrote no savedata.kvx');
  fs.copyFileSync(exported, path.join(out, 'exported-savedata.kvx'));
  figures.exportedBytes = fs.statSync(exported).size;
  log('exported savedata.kvx, ' + figures.exportedBytes + ' bytes');
  const chooser = page.waitForFileChooser({ timeout: 10000 });
  await tapText('Import');
  const picker = await chooser;
  const navigated = page.waitForNavigation({ waitUntil: 'load', timeout: 30000 });
  await picker.accept([exported]);
  await navigated;
  s = await until('the main menu on the imported save', inMenu, 60);
  await sleep(3000);
  s = await screen();
  const imported = numbers(s.texts.map((t) => t.text));
  for (const t of after) {
    if (!imported.includes(t)) fail('after the import the menu lost "' + t + '"');
  }
  log('the exported save imported again');

  // Offline after the first visit: the service worker's copy starts the game, the save still there.
  await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
  await page.setOfflineMode(true);
  const offlineStart = Date.now();
  await page.reload({ waitUntil: 'load' });
  s = await until('the main menu offline', inMenu, 60);
  figures.offlineToMenuSeconds = (Date.now() - offlineStart) / 1000;
  await sleep(3000);
  s = await screen();
  const offline = numbers(s.texts.map((t) => t.text));
  for (const t of after) {
    if (!offline.includes(t)) fail('offline the menu lost "' + t + '"');
  }
  await page.setOfflineMode(false);
  figures.offline = true;
  log('played offline from the service worker\'s copy');

  // The desktop's scripted runs play in the page too: the menu's script, its dumps on the console.
  const scripted = await browser.newPage();
  const dumps = [];
  scripted.on('console', (m) => { if (m.text().startsWith('crownline dump ')) dumps.push(m.text()); });
  await scripted.setViewport({ width: 390, height: 844, deviceScaleFactor: 1 });
  const scriptStart = Date.now();
  await scripted.goto(url + '?script=menu&seed=27', { waitUntil: 'load' });
  await scripted.waitForFunction(() => window.crownline && window.crownline.ended !== null, { timeout: 180000, polling: 250 });
  const code = await scripted.evaluate(() => window.crownline.ended);
  figures.scriptSeconds = (Date.now() - scriptStart) / 1000;
  if (code !== 0) fail('the menu script ended with exit code ' + code);
  const menuDump = dumps.find((d) => d.startsWith('crownline dump menu.json '));
  if (!menuDump) fail('the menu script printed no dump of the menu');
  const dump = JSON.parse(menuDump.slice('crownline dump menu.json '.length));
  if (dump.scene !== 'MainMenu' || !dump.texts.some((t) => t.text === 'Play'))
    fail('the menu script\'s dump shows no menu: ' + menuDump.slice(0, 200));
  log('the menu script played in the page in ' + figures.scriptSeconds + ' s, ' + dumps.length + ' dumps');
  await scripted.close();
}

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
    '--no-first-run', '--no-default-browser-check'],
  userDataDir: fs.mkdtempSync(path.join(out, 'profile-')),
});

const consoleLines = [];
let page;
try {
  page = await browser.newPage();
  page.on('console', (m) => {
    const text = m.text();
    consoleLines.push(text);
    if (/error|warning|crownline:/.test(text)) console.log('page: ' + text);
  });
  page.on('pageerror', (e) => { consoleLines.push('pageerror ' + e.message); console.log('page error: ' + e.message); });
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  await run();
} catch (e) {
  if (!process.exitCode) {
    console.error('web test: FAILED: ' + (e && e.stack || e));
    process.exitCode = 1;
  }
  try { await page.screenshot({ path: path.join(out, 'failure.png') }); } catch (_) { /* none */ }
} finally {
  fs.writeFileSync(path.join(out, 'console.txt'), consoleLines.join('\n') + '\n');
  fs.writeFileSync(path.join(out, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
  await browser.close();
}
