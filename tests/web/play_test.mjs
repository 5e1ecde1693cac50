// The browser build played in headless chromium, compared with the headless
// host's pictures of the same moments (tests/web/goldens, made by
// tests/web/web_moments_test.cpp, and two of tests/goldens).
//
// Usage: node play_test.mjs <built page directory>   (tools/web-check builds it)
// On a mismatch the page's canvas is written to <page dir>/../web-actual/.
import { strict as assert } from 'node:assert';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { runInNewContext } from 'node:vm';
import { chromium } from 'playwright-core';
import { PNG } from 'pngjs';
import { chromiumTicks, ticksPerSecond } from './chromium_ticks.mjs';
import { serve } from './serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const pageDir = process.argv[2] ?? join(here, '../../build-web/web');
const actualDir = join(pageDir, '../web-actual');
// The time the headless moments start at, so that both seed the same code.
const start = '13:59:59.983';
const W = 640, H = 480;
// Boxes that show real time, which the two hosts spend differently.
const timeBox = { x0: 448, y0: 184, x1: 521, y1: 213 };
const bestTimeBox = { x0: 448, y0: 312, x1: 521, y1: 341 };
const trayButton = (c) => ({ x: 150 + 40 * (c - 1) + 14, y: 98 + 14 });
// Row 1's squares: how the row scores depends on the code, which the two hosts
// seed from the moment the title ends.
const scoreSquares = { x0: 340, y0: 388, x1: 412, y1: 424 };
const checkButton = { x: 320, y: 403 + 8 };
// Row 1's pegs, which are the code when the game is won there.
const rowPegs = { x0: 160, y0: 394, x1: 294, y1: 426 };
const door = { x: 490, y: 120 };

const golden = (path) => PNG.sync.read(readFileSync(join(here, path))).data;
// The files the built service worker lists for offline play, read from its
// own script (run with a stand-in for the worker's global).
const offlineFiles = () => runInNewContext(`${readFileSync(join(pageDir, 'sw.js'), 'utf8')}\nfiles`,
  { self: { addEventListener: () => {} } });
let failures = 0;
// ZW_WEB_STEPS=regex runs only the steps whose names match, for a contributor at work on them.
const onlySteps = process.env.ZW_WEB_STEPS ? new RegExp(process.env.ZW_WEB_STEPS) : null;
const step = async (name, body) => {
  if (onlySteps && !onlySteps.test(name)) return;
  const t0 = Date.now();
  try {
    await body();
    console.log(`ok   ${name} (${Date.now() - t0} ms)`);
  } catch (error) {
    ++failures;
    console.log(`FAIL ${name}: ${error.message}`);
    throw error;
  }
};

const server = await serve(pageDir);
const url = `http://127.0.0.1:${server.address().port}/`;
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required'] });
const viewport = { width: 1400, height: 1100 };
const context = await browser.newContext({ viewport });
const watched = (p) => {
  p.on('pageerror', (e) => console.log('page error:', e.message));
  p.on('console', (m) => { if (m.type() === 'error') console.log('page console:', m.text()); });
  return p;
};
// The page the helpers below play on; the storage's steps swap in their own.
let page = watched(await context.newPage());

// Differences between the canvas (or the first frame) and an expected RGBA
// picture, outside the masked boxes: their count and bounding box.
const difference = (expected, masks, first) => page.evaluate(([b64, masks, first]) => {
  const want = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
  const got = first ? Zw.firstFrame() : document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 480).data;
  if (!got) return { count: -1 };
  let count = 0, x0 = 640, y0 = 480, x1 = -1, y1 = -1;
  for (let y = 0; y < 480; ++y) {
    for (let x = 0; x < 640; ++x) {
      if (masks.some((m) => x >= m.x0 && x <= m.x1 && y >= m.y0 && y <= m.y1)) continue;
      const i = (y * 640 + x) * 4;
      if (got[i] === want[i] && got[i + 1] === want[i + 1] && got[i + 2] === want[i + 2]) continue;
      ++count; x0 = Math.min(x0, x); y0 = Math.min(y0, y); x1 = Math.max(x1, x); y1 = Math.max(y1, y);
    }
  }
  return { count, box: [x0, y0, x1, y1] };
}, [Buffer.from(expected).toString('base64'), masks, first]);

const saveActual = async (name) => {
  const rgba = await page.evaluate(() => Array.from(document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 480).data));
  const png = new PNG({ width: W, height: H });
  png.data = Buffer.from(rgba);
  mkdirSync(actualDir, { recursive: true });
  writeFileSync(join(actualDir, name), PNG.sync.write(png));
};

// The canvas must come to show exactly this picture within the time limit.
const shows = async (path, { masks = [], seconds = 20 } = {}) => {
  const expected = golden(path);
  const until = Date.now() + seconds * 1000;
  let last;
  while (Date.now() < until) {
    last = await difference(expected, masks, false);
    if (last.count === 0) return;
    await page.waitForTimeout(50);
  }
  const name = path.replace(/\//g, '-');
  await saveActual(name);
  assert.fail(`${path}: ${last.count} pixels differ within ${last.box}; the canvas is in ${join(actualDir, name)}`);
};

// Canvas pixels to page coordinates, at the middle of the pixel.
const at = async ({ x, y }) => {
  const r = await page.evaluate(() => { const b = document.getElementById('screen').getBoundingClientRect(); return [b.left, b.top, b.width, b.height]; });
  return { x: r[0] + (x + 0.5) * r[2] / W, y: r[1] + (y + 0.5) * r[3] / H, scale: r[2] / W };
};
const stat = (name) => page.evaluate((n) => Zw.stats[n], name);
const waitStat = (name, value, seconds = 20) =>
  page.waitForFunction(([n, v]) => Zw.stats[n] === v, [name, value], { timeout: seconds * 1000 });
// The title's colours turn a frame every tick, so two polls can miss the
// count of frames being 1; the first frame is kept by the page while testing.
// A page still loading (a dropped file reloads it) has no Zw yet: that is a wait too, not a failure.
const firstFrameShown = () => page.waitForFunction(() => typeof Zw !== 'undefined' && Zw.firstFrame() !== null, null, { timeout: 20000 });
// Where the test last put the page's pointer, in page coordinates.
let lastMouse = { x: 0, y: 0 };
const moveMouse = async (x, y) => {
  await page.mouse.move(x, y);
  lastMouse = { x, y };
};
// Brings the game's arrow onto a canvas pixel as a player does, by looking
// at it: the page cannot move the player's pointer, so once the game has
// put its own somewhere else (a drop, the name entry) the two part, and the
// hand moves by the difference.
const pointAt = async (spot) => {
  for (let attempt = 0; attempt < 4; ++attempt) {
    const [x, y] = [await stat('arrowX'), await stat('arrowY')];
    if (x === spot.x && y === spot.y) return;
    const here = await at(spot);
    const over = await at({ x: 0, y: 0 });
    const onCanvas = lastMouse.x >= over.x - over.scale / 2 && lastMouse.y >= over.y - over.scale / 2 &&
      lastMouse.x < over.x + (W - 0.5) * over.scale && lastMouse.y < over.y + (H - 0.5) * over.scale;
    if (onCanvas) await moveMouse(lastMouse.x + (spot.x - x) * here.scale, lastMouse.y + (spot.y - y) * here.scale);
    else await moveMouse(here.x, here.y);
    await page.waitForFunction(([sx, sy]) => Zw.stats.arrowX === sx && Zw.stats.arrowY === sy, [spot.x, spot.y],
      { timeout: 2000 }).catch(() => {});
  }
  assert.fail(`the arrow does not come to (${spot.x}, ${spot.y}); it stands at (${await stat('arrowX')}, ${await stat('arrowY')})`);
};
const press = async (button = 'left') => {
  await page.mouse.down({ button });
  await page.mouse.up({ button });
};
const click = async (spot, button = 'left') => {
  await pointAt(spot);
  await press(button);
};
// Carries the peg from column `from` to `to`: relative motion while the page
// holds the pointer, the place itself while it does not.
const carry = async (from, to) => {
  // The browser grants the lock the game asked for a moment later; motion
  // before that would be read as the place, after it as relative motion.
  const locked = await page.waitForFunction(() => document.pointerLockElement !== null, null, { timeout: 3000 })
    .then(() => true, () => false);
  for (let column = from + 1; column <= to; ++column) {
    if (locked) {
      const p = await at({ x: 0, y: 0 });
      await moveMouse(lastMouse.x + 33 * p.scale, lastMouse.y);
    } else {
      const p = await at({ x: 162 + 33 * (column - 1), y: 145 });
      await moveMouse(p.x, p.y);
    }
    await page.waitForTimeout(150);
  }
};
// A click on the tray once the board waits for input (the arrow is shown).
const pick = async (colour) => {
  await waitStat('arrowVisible', true);
  await click(trayButton(colour));
  await waitStat('arrowVisible', false);
};
const drop = async () => {
  await press('right');
  await waitStat('arrowVisible', true);
};

try {
  const opened = Date.now();
  await step('the page loads and shows the title', async () => {
    await page.goto(`${url}?start=${start}`);
    await firstFrameShown();
    const first = await difference(golden('goldens/title.png'), [], true);
    assert.equal(first.count, 0, `the first frame differs from the title in ${first.count} pixels within ${first.box}`);
    const title = await difference(golden('../goldens/title_screen.png'), [], true);
    assert.equal(title.count, 0, 'the first frame is not tests/goldens/title_screen.png');
  });
  const firstFrameMs = await stat('firstFrameMs');

  await step('a key ends the title; the board', async () => {
    await page.keyboard.press('Space');
    await shows('goldens/board.png');
    await shows('../goldens/main_screen.png');
  });
  await step('a colour is picked and carried', async () => {
    await pick(3);
    await shows('goldens/carried.png');
    await carry(1, 3);
    await shows('goldens/carried-to-3.png');
  });
  await step('the peg is dropped', async () => {
    await drop();
    await shows('goldens/dropped.png');
  });
  await step('the row is filled and submitted', async () => {
    for (const colour of [1, 2, 4]) { await pick(colour); await drop(); }
    await click(checkButton);
    await shows('goldens/row-submitted.png', { masks: [scoreSquares, timeBox] });
  });
  // The game's own time (what the time bar, the clock event and the clips
  // run on) and the page's, in milliseconds.
  const times = () => page.evaluate(() => ({ game: Module._zwTestGameMicros() / 1000, page: performance.now() }));
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { value: h, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  const pauseButton = () => page.evaluate(() => document.getElementById('pause').click());
  for (const [how, pause, goOn] of [
    ['a hidden tab', () => setHidden(true), () => setHidden(false)],
    ['the Pause button', pauseButton, pauseButton],
    ['the Pause button, then a key', pauseButton, () => page.keyboard.press('Shift')]]) {
    await step(`the game's time stands still while paused by ${how}, and goes on from there`, async () => {
      const before = await times();
      await page.waitForTimeout(300);
      assert.ok((await times()).game > before.game, 'the game\'s time does not run before the pause');
      await pause();
      await page.waitForTimeout(300);  // the game takes the pause at its next look at the page
      const held = await times();
      await page.waitForTimeout(3000);
      const still = await times();
      assert.equal(still.game, held.game, `the game's time ran ${(still.game - held.game).toFixed(0)} ms while paused`);
      assert.notEqual(await page.textContent('#paused'), '', 'the page does not say it is paused');
      assert.equal(await page.getAttribute('#paused', 'aria-live'), 'polite');
      const sound = await page.evaluate(() => Zw.audio.ctx?.state ?? 'none');
      assert.notEqual(sound, 'running', 'the sound plays on while paused');
      const resumed = (await times()).page;
      await goOn();
      assert.equal(await page.textContent('#paused'), '', 'the page still says it is paused');
      await page.waitForTimeout(500);
      const after = await times();
      assert.ok(after.game > held.game, 'the game\'s time does not go on');
      // Not a bit of the pause is counted: from where it stood, no more than has passed since.
      assert.ok(after.game - held.game <= after.page - resumed + 1,
        `the game's time went on by ${(after.game - held.game).toFixed(0)} ms in ${(after.page - resumed).toFixed(0)} ms`);
    });
  }
  await step('the door gives up', async () => {
    await click(door);
    await shows('goldens/given-up.png', { masks: [scoreSquares, timeBox] });
  });

  await step('a new page, the code placed: a win', async () => {
    await page.goto(`${url}?start=${start}`);
    await firstFrameShown();
    await page.keyboard.press('Space');
    await shows('goldens/board.png');
    await waitStat('arrowVisible', true);
    const code = String(await page.evaluate(() => Module._zwTestSecretCode())).split('').map(Number);
    assert.equal(code.length, 4, 'no code to play');
    for (const colour of code) { await pick(colour); await drop(); }
    await click(checkButton);
  });
  await step('a name for the table, by the motion alone', async () => {
    // The hidden pointer stands on the magnifier's letter, Q.
    await shows('goldens/entry-open.png', { seconds: 40 });
    assert.equal(await stat('confined'), false, 'the name entry does not confine the pointer');
    const saves = await stat('saves');
    await press();
    await shows('goldens/entry-q.png');
    // Right past the scroll bound: one letter along, and the game puts its
    // pointer back, so the same move again would scroll once more.
    const p = await at({ x: 0, y: 0 });
    await moveMouse(lastMouse.x + 20 * p.scale, lastMouse.y);
    await page.waitForTimeout(500);
    await press();
    await shows('goldens/entry-qr.png');
    await press('right');
    await page.waitForFunction((n) => Zw.stats.saves > n && Zw.stats.synced >= Zw.stats.saves, saves, { timeout: 20000 });
  });
  await step('after a reload the entry is the best one on the board', async () => {
    await page.reload();
    await firstFrameShown();
    await page.keyboard.press('Space');
    await shows('goldens/board-after-win.png', { masks: [bestTimeBox] });
  });

  // The stored copy of the score file: IndexedDB's database /zw, one record
  // per file, as Emscripten's IDBFS laid it out.
  const stored = { db: '/zw', version: 21, store: 'FILE_DATA', key: '/zw/quorz.dat' };
  const inStore = (how, entry) => page.evaluate(([s, how, entry]) => new Promise((resolve, reject) => {
    const open = indexedDB.open(s.db, s.version);
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const t = open.result.transaction(s.store, how ? 'readwrite' : 'readonly');
      const request = how ? t.objectStore(s.store).put({ ...entry, timestamp: new Date() }, s.key) : t.objectStore(s.store).get(s.key);
      t.oncomplete = () => {
        open.result.close();
        const e = request.result;
        resolve(how ? null : e && { file: (e.mode & 0o170000) === 0o100000, bytes: ArrayBuffer.isView(e.contents) ? e.contents.length : null });
      };
      t.onabort = () => reject(t.error);
    };
  }), [stored, how, entry]);
  const notice = () => page.evaluate(() => document.getElementById('status').textContent);
  const mainPage = page;
  const onFreshAddress = async (body, options = { viewport }) => {
    const fresh = await browser.newContext(options);
    page = watched(await fresh.newPage());
    try {
      await body(fresh);
    } finally {
      page = mainPage;
      await fresh.close();
    }
  };
  await step('with the storage full, the game plays on and says once that it keeps no scores', () => onFreshAddress(async (fresh) => {
    const cdp = await fresh.newCDPSession(page);
    await cdp.send('Storage.overrideQuotaForOrigin', { origin: new URL(url).origin, quotaSize: 1 });
    await page.goto(`${url}?start=${start}`);
    await firstFrameShown();
    await page.keyboard.press('Space');
    await shows('goldens/board.png');
    await page.waitForFunction(() => document.getElementById('status').textContent !== '', null, { timeout: 20000 });
    assert.match(await notice(), /high scores cannot be saved/i);
    await pick(3);
    await shows('goldens/carried.png');
  }));
  // Two tabs of one address share the stored table: each places a game, both
  // confirm their names at the same moment, and neither entry is lost.
  const storedNames = () => page.evaluate((s) => new Promise((resolve, reject) => {
    const open = indexedDB.open(s.db, s.version);
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const request = open.result.transaction(s.store, 'readonly').objectStore(s.store).get(s.key);
      request.onsuccess = () => {
        open.result.close();
        const bytes = request.result?.contents ?? new Uint8Array();
        const names = [];
        for (let at = 0; at + 25 <= bytes.length; at += 25) names.push(String.fromCharCode(...bytes.subarray(at, at + 7)).trimEnd());
        resolve(names);
      };
      request.onerror = () => reject(request.error);
    };
  }), stored);
  const playToNameEntry = async (tab, letters) => {
    page = tab;
    lastMouse = { x: 0, y: 0 };
    await page.goto(`${url}?start=${start}`);
    await firstFrameShown();
    await page.keyboard.press('Space');
    await shows('goldens/board.png');
    await waitStat('arrowVisible', true);
    const code = String(await page.evaluate(() => Module._zwTestSecretCode())).split('').map(Number);
    for (const colour of code) { await pick(colour); await drop(); }
    await click(checkButton);
    await shows('goldens/entry-open.png', { masks: [rowPegs], seconds: 40 });
    // Q, as the magnifier starts on it; then R, one letter along.
    await press();
    await shows('goldens/entry-q.png', { masks: [rowPegs] });
    if (letters === 'QR') {
      const p = await at({ x: 0, y: 0 });
      await moveMouse(lastMouse.x + 20 * p.scale, lastMouse.y);
      await page.waitForTimeout(500);
      await press();
      await shows('goldens/entry-qr.png', { masks: [rowPegs] });
    }
  };
  await step('two tabs of one address each place a game, and the table keeps both', () => onFreshAddress(async (fresh) => {
    const tabs = [page, watched(await fresh.newPage())];
    await playToNameEntry(tabs[0], 'Q');
    await playToNameEntry(tabs[1], 'QR');
    await Promise.all(tabs.map((tab) => tab.mouse.down({ button: 'right' })));
    await Promise.all(tabs.map((tab) => tab.mouse.up({ button: 'right' })));
    for (const tab of tabs) {
      await tab.waitForFunction(() => Zw.stats.saves >= 1 && Zw.stats.synced >= Zw.stats.saves, null, { timeout: 20000 });
    }
    page = tabs[1];
    const names = await storedNames();
    assert.deepEqual(names.filter((n) => n !== 'QUA-PIX').sort(), ['Q', 'QR'], `the stored table holds ${JSON.stringify(names)}`);
  }));
  // Another page of the address takes the table's lock and never lets go:
  // a win confirmed meanwhile is still stored, a moment after the page gives
  // up waiting, the game goes on, and the page says once what happened.
  const lockWaitMs = 5000;
  const toldLock = /Another tab kept the high-score table locked for 5 s: saved without waiting for it/;
  await step('a page that keeps the table\'s lock holds up a win\'s save only for a while', () => onFreshAddress(async (fresh) => {
    const holder = await fresh.newPage();
    await holder.goto(`${url}zwirbelix.css`);
    await holder.evaluate(() => new Promise((taken) => {
      navigator.locks.request('zwirbelix:quorz.dat', () => new Promise((release) => { window.letGo = release; taken(); }));
    }));
    const tab = watched(await fresh.newPage());
    const logged = [];
    tab.on('console', (m) => logged.push(m.text()));
    await playToNameEntry(tab, 'QR');
    // Meanwhile the stored table changed (its best entry is another's): the
    // save ranks into that table, not the tab's own older copy.
    await page.waitForFunction(() => Zw.stats.saves >= 1 && Zw.stats.synced >= Zw.stats.saves, null, { timeout: 20000 });
    await page.evaluate((s) => new Promise((resolve, reject) => {
      const open = indexedDB.open(s.db, s.version);
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const t = open.result.transaction(s.store, 'readwrite');
        const store = t.objectStore(s.store);
        const read = store.get(s.key);
        read.onsuccess = () => {
          const entry = read.result;
          entry.contents.set(Array.from('ANOTHER', (c) => c.charCodeAt(0)), 0);
          store.put({ ...entry, timestamp: new Date() }, s.key);
        };
        t.oncomplete = () => { open.result.close(); resolve(); };
        t.onabort = () => reject(t.error);
      };
    }), stored);
    assert.equal((await storedNames())[0], 'ANOTHER', 'the stored table was not changed');
    const saves = await stat('saves');
    const confirmed = Date.now();
    await press('right');
    await page.waitForFunction((n) => Zw.stats.saves > n && Zw.stats.synced >= Zw.stats.saves, saves,
      { timeout: lockWaitMs + 20000 });
    const savedMs = Date.now() - confirmed;
    console.log(`figures: with the lock kept elsewhere, the entry is stored ${savedMs} ms after the name is confirmed`);
    const names = await storedNames();
    assert.ok(names.includes('QR') && names.includes('ANOTHER'), `the stored table holds ${JSON.stringify(names)}`);
    await page.waitForFunction((told) => new RegExp(told).test(document.getElementById('status').textContent),
      toldLock.source, { timeout: 5000 }).catch(() => {});
    assert.match(await notice(), toldLock);
    const framesAfterSave = await stat('frames');
    // The score board's key, the prompt's answer, the farewell's key.
    for (const key of ['Space', 'N', 'Space']) await page.keyboard.press(key);
    await page.waitForFunction(() => Zw.stats.ended !== null, null, { timeout: 30000 });
    assert.ok(await stat('frames') > framesAfterSave, 'no frame is drawn after the save');
    assert.equal(logged.filter((line) => toldLock.test(line)).length, 1, `the console: ${JSON.stringify(logged)}`);
    // The page waits no longer for the lock, and takes it from no one once it is free.
    const locks = () => page.evaluate(async () => {
      const { held, pending } = await navigator.locks.query();
      return { held: held.length, pending: pending.length };
    });
    assert.deepEqual(await locks(), { held: 1, pending: 0 }, 'the locks while the other page keeps its own');
    await holder.evaluate(() => window.letGo());
    await page.waitForFunction(async () => (await navigator.locks.query()).held.length === 0, null, { timeout: 5000 })
      .catch(() => {});
    assert.deepEqual(await locks(), { held: 0, pending: 0 }, 'the locks once the other page lets go');
  }));
  // A line the game tells the player, as it tells one, in UTF-8: on the page
  // after a notice that stays, the next line in place of the last, and on the console.
  const tellLine = (line) => page.evaluate((text) => {
    const size = Module.lengthBytesUTF8(text) + 1;
    const at = Module._malloc(size);
    Module.stringToUTF8(text, at, size);
    Module._zwTestTell(at);
    Module._free(at);
  }, line);
  for (const [what, quota, lasting] of [['alone', null, null], ['after the notice that stays', 1, /high scores cannot be saved/i]]) {
    await step(`a line told to the player shows in the page's notice area, ${what}`, () => onFreshAddress(async (fresh) => {
      if (quota) {
        const cdp = await fresh.newCDPSession(page);
        await cdp.send('Storage.overrideQuotaForOrigin', { origin: new URL(url).origin, quotaSize: quota });
      }
      const logged = [];
      page.on('console', (m) => logged.push(m.text()));
      await page.goto(`${url}?start=${start}`);
      await firstFrameShown();
      await page.keyboard.press('Space');
      await shows('goldens/board.png');
      if (lasting) await page.waitForFunction(() => document.getElementById('status').textContent !== '', null, { timeout: 20000 });
      const lines = ['Die Tabelle ist größer geworden: zehn bessere Spiele – ÄÖÜ ß', 'the second line'];
      for (const [k, line] of lines.entries()) {
        await tellLine(line);
        const shown = await notice();
        assert.ok(shown.includes(line), `told ${JSON.stringify(line)}, the page says ${JSON.stringify(shown)}`);
        if (k > 0) assert.ok(!shown.includes(lines[k - 1]), `the earlier line stays: ${JSON.stringify(shown)}`);
        if (lasting) assert.match(shown, lasting);
        else assert.equal(shown, line);
        assert.ok(logged.includes(`zwirbelix: ${line}`), `the console: ${JSON.stringify(logged)}`);
      }
      await pick(3);
      await shows('goldens/carried.png');
    }));
  }
  // The page fits the screen it is on: the whole picture in view, 4:3, beside
  // or below a bar that leaves it the room; buttons for the keys on a phone.
  const fitsTheScreen = async (touchKeys) => {
    const f = await page.evaluate(() => {
      const r = (id) => document.getElementById(id).getBoundingClientRect();
      const s = r('screen'), b = r('bar');
      const overlap = s.left < b.right && b.left < s.right && s.top < b.bottom && b.top < s.bottom;
      return { s: [s.left, s.top, s.right, s.bottom], w: s.width, h: s.height, overlap, vw: innerWidth, vh: innerHeight,
        keys: !document.getElementById('keys').hidden, scrolls: document.documentElement.scrollHeight > innerHeight };
    });
    const where = JSON.stringify(f);
    assert.ok(f.s[0] >= 0 && f.s[1] >= 0 && f.s[2] <= f.vw && f.s[3] <= f.vh, `the picture is not all in view: ${where}`);
    assert.ok(Math.abs(f.w * 3 - f.h * 4) <= 4, `the picture is not 4:3: ${where}`);
    assert.ok(!f.overlap && !f.scrolls, `the bar covers the picture or the page scrolls: ${where}`);
    // The side that limits the picture is nearly all its own.
    assert.ok(f.w >= 0.8 * f.vw || f.h >= 0.8 * f.vh, `the picture is small: ${where}`);
    assert.equal(f.keys, touchKeys, `buttons for the keys: ${where}`);
    return f;
  };
  await step('at 1366x768 the picture is at least 600 pixels high', () => onFreshAddress(async () => {
    await page.goto(`${url}?start=${start}`);
    await firstFrameShown();
    const f = await fitsTheScreen(false);
    assert.ok(f.h >= 600, `the picture is ${f.h} pixels high`);
  }, { viewport: { width: 1366, height: 768 } }));

  // Fingers, as the phone's touch screen reports them (CSS pixels).
  const touchOf = async (tab) => {
    const cdp = await tab.context().newCDPSession(tab);
    const send = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    const spot = async (p) => { const q = await at(p); return { x: q.x, y: q.y }; };
    return {
      // A finger rests a moment where the game shows its arrow, as a player's does.
      tap: async (p, fingers = 1) => {
        const q = await spot(p);
        await send('touchStart', Array.from({ length: fingers }, (_, i) => ({ x: q.x + 30 * i, y: q.y, id: i })));
        if (fingers === 1 && await stat('arrowVisible')) {
          await page.waitForFunction(([x, y]) => Zw.stats.arrowX === x && Zw.stats.arrowY === y, [p.x, p.y], { timeout: 2000 })
            .catch(() => {});
        }
        await send('touchEnd', []);
      },
      // Sideways by dx canvas pixels, in small moves.
      drag: async (p, dx, moves = 6) => {
        const q = await spot(p);
        const scale = (await at({ x: 0, y: 0 })).scale;
        await send('touchStart', [{ x: q.x, y: q.y }]);
        for (let i = 1; i <= moves; ++i) {
          await send('touchMove', [{ x: q.x + dx * scale * i / moves, y: q.y }]);
          await page.waitForTimeout(30);
        }
        await send('touchEnd', []);
      },
      // The middle of a page element: a button of the page's own.
      press: async (selector) => {
        const b = await page.locator(selector).boundingBox();
        await send('touchStart', [{ x: b.x + b.width / 2, y: b.y + b.height / 2 }]);
        await send('touchEnd', []);
      },
      key: async (name) => {
        const b = await page.locator(`#keys button:text-is("${name}")`).boundingBox();
        await send('touchStart', [{ x: b.x + b.width / 2, y: b.y + b.height / 2 }]);
        await send('touchEnd', []);
      },
    };
  };
  // Where the carried peg stands: the first column of pixels that differ from the board.
  const carriedPegX = async () => (await difference(golden('goldens/board.png'), [timeBox], false)).box[0];
  const pegX = (column) => 162 + 34 * (column - 1);
  for (const [width, height, answer] of [[390, 844, 'N'], [844, 390, 'Esc']]) {
    await step(`a whole game won by touch at ${width}x${height}`, () => onFreshAddress(async () => {
      const finger = await touchOf(page);
      await page.goto(`${url}?start=${start}`);
      await firstFrameShown();
      await fitsTheScreen(true);
      await finger.key('Go on');
      await shows('goldens/board.png');
      const code = String(await page.evaluate(() => Module._zwTestSecretCode())).split('').map(Number);
      for (const [k, colour] of code.entries()) {
        await waitStat('arrowVisible', true);
        await finger.tap(trayButton(colour));
        await waitStat('confined', true);
        if (k === 0) {
          // Two columns along and back, by a finger's sideways drag.
          for (const [dx, column] of [[0, 1], [68, 3], [-68, 1]]) {
            if (dx) await finger.drag({ x: 300, y: 300 }, dx);
            const until = Date.now() + 5000;
            while (await carriedPegX() !== pegX(column) && Date.now() < until) await page.waitForTimeout(50);
            assert.equal(await carriedPegX(), pegX(column), `the carried peg after a drag of ${dx}`);
          }
        }
        await finger.tap({ x: 320, y: 300 });
        await waitStat('confined', false);
      }
      await finger.tap(checkButton);
      await shows('goldens/entry-open.png', { masks: [rowPegs], seconds: 40 });
      await finger.tap({ x: 100, y: 400 });
      await shows('goldens/entry-q.png', { masks: [rowPegs] });
      await finger.drag({ x: 100, y: 400 }, 18, 3);
      await page.waitForTimeout(500);
      await finger.tap({ x: 500, y: 100 });
      await shows('goldens/entry-qr.png', { masks: [rowPegs] });
      const saves = await stat('saves');
      await finger.tap({ x: 320, y: 240 }, 2);
      await page.waitForFunction((n) => Zw.stats.saves > n && Zw.stats.synced >= Zw.stats.saves, saves, { timeout: 20000 });
      assert.ok((await storedNames()).includes('QR'), 'the name is not in the stored table');
      // The score board's key, the prompt's answer, the farewell's key.
      for (const name of ['Go on', answer, 'Go on']) await finger.key(name);
      await page.waitForFunction(() => Zw.stats.ended !== null, null, { timeout: 30000 });
    }, { viewport: { width, height }, hasTouch: true, isMobile: true }));
  }
  // The strip of moves on a phone: every target a finger's size, a row placed
  // by a colour and a column a peg, its squares said in words, and the title
  // and the score board gone on from by a tap on the picture.
  const shownTargets = () => page.evaluate(() => [...document.querySelectorAll('#strip button, #bar button')]
    .filter((b) => b.getClientRects().length > 0 && getComputedStyle(b).visibility === 'visible')
    .map((b) => { const r = b.getBoundingClientRect(); return { name: b.getAttribute('aria-label') ?? b.textContent, w: r.width, h: r.height }; }));
  const numbers = ['no', 'one', 'two', 'three', 'four'];
  const rowWords = (row, c, p) => `Row ${row}: ${numbers[c]} colour${c === 1 ? '' : 's'}, ` +
    `${p === 0 ? 'none' : numbers[p]} in ${p > 1 ? 'their places' : 'its place'}`;
  for (const [width, height, answer] of [[390, 844, 'N'], [844, 390, 'Esc']]) {
    await step(`a whole game won by the strip of moves at ${width}x${height}`, () => onFreshAddress(async () => {
      const finger = await touchOf(page);
      await page.goto(`${url}?start=${start}`);
      await firstFrameShown();
      await fitsTheScreen(true);
      assert.equal(await page.locator('#strip').isVisible(), true, 'no strip on a touch screen');
      await finger.tap({ x: 320, y: 240 });
      await shows('goldens/board.png');
      await waitStat('playScreen', 'board');
      await fitsTheScreen(true);
      // Each colour's target shows the tray's peg of that colour, pixel for pixel.
      const swatchesDiffer = () => page.evaluate(() => {
        const screen = document.getElementById('screen').getContext('2d');
        const differ = [];
        document.querySelectorAll('#strip .colours canvas').forEach((swatch, i) => {
          const p = Module._zwTrayPoint(i + 1);
          const want = screen.getImageData(Math.floor(p / 1000) - 14, p % 1000 - 14, 29, 29).data;
          const shown = swatch.getContext('2d').getImageData(0, 0, 29, 29).data;
          if (p < 0 || shown.some((v, k) => v !== want[k])) differ.push(i + 1);
        });
        return differ;
      });
      const until = Date.now() + 5000;
      while ((await swatchesDiffer()).length > 0 && Date.now() < until) await page.waitForTimeout(100);
      assert.deepEqual(await swatchesDiffer(), [], 'colour targets that do not show their peg');
      const wide = await page.evaluate(() => [document.documentElement.scrollWidth, innerWidth]);
      assert.ok(wide[0] <= wide[1], `the page scrolls sideways: ${wide}`);
      await page.screenshot({ path: join(actualDir, `strip-${width}x${height}.png`) });
      const targets = await shownTargets();
      console.log(`  targets at ${width}x${height} (CSS px): ` + targets.map((t) => `${t.name} ${t.w.toFixed(0)}x${t.h.toFixed(0)}`).join(', '));
      assert.ok(targets.length >= 4 + 7 + 4 + 2, `targets shown: ${JSON.stringify(targets)}`);
      for (const t of targets) assert.ok(t.w >= 44 && t.h >= 44, `a target smaller than 44x44: ${JSON.stringify(t)}`);
      const code = String(await page.evaluate(() => Module._zwTestSecretCode())).split('').map(Number);
      const absent = [1, 2, 3, 4, 5, 6, 7].find((c) => !code.includes(c));
      // A row that misses first: two colours swapped, one not in the code.
      const guesses = [[code[1], code[0], code[2], absent], code];
      const said = () => page.evaluate(() => document.getElementById('said').textContent);
      for (const [r, guess] of guesses.entries()) {
        let taps = 0;
        const press = async (selector) => { ++taps; await finger.press(selector); };
        const tapsBefore = await stat('stripTaps');
        for (const [k, colour] of guess.entries()) {
          await press(`#strip button[aria-label="Colour ${colour}"]`);
          await press(`#strip button[aria-label="Column ${k + 1}"]`);
        }
        await page.waitForFunction(() => document.querySelector('#strip .actions button.ready') !== null, null, { timeout: 20000 });
        await press('#strip button[aria-label="Check"]');
        const colours = guess.filter((c) => code.includes(c)).length;
        const places = guess.filter((c, k) => c === code[k]).length;
        const words = rowWords(r + 1, colours, places);
        await page.waitForFunction((w) => document.getElementById('said').textContent === w, words, { timeout: 40000 })
          .catch(async () => assert.fail(`row ${r + 1}: said ${JSON.stringify(await said())}, not ${JSON.stringify(words)}`));
        assert.equal(await page.evaluate(() => document.getElementById('said').getAttribute('aria-live')), 'polite');
        assert.equal(await stat('stripTaps') - tapsBefore, taps, 'the strip counted other taps than were made');
        console.log(`  row ${r + 1} at ${width}x${height}: ${taps} taps, said "${words}"`);
        if (r === 0) await page.screenshot({ path: join(actualDir, `strip-${width}x${height}-row.png`) });
        assert.ok(taps <= 12, `row ${r + 1} took ${taps} taps`);
      }
      await waitStat('playScreen', 'nameEntry', 40);
      await finger.tap({ x: 100, y: 400 });
      await page.waitForTimeout(500);
      const saves = await stat('saves');
      await finger.press('#strip button[aria-label="Done"]');
      await page.waitForFunction((n) => Zw.stats.saves > n && Zw.stats.synced >= Zw.stats.saves, saves, { timeout: 20000 });
      assert.ok((await storedNames()).includes('Q'), 'the name is not in the stored table');
      // The score board goes on by a tap, the prompt takes its key, the farewell a tap.
      await page.waitForTimeout(1000);
      await finger.tap({ x: 320, y: 240 });
      await page.waitForTimeout(1000);
      await finger.key(answer);
      await page.waitForTimeout(1000);
      await finger.tap({ x: 320, y: 240 });
      await page.waitForFunction(() => Zw.stats.ended !== null, null, { timeout: 30000 });
    }, { viewport: { width, height }, hasTouch: true, isMobile: true }));
  }
  // Taps on the picture itself, in CSS pixels of the page: a tap near a small
  // control takes it, a finger over the board's columns brings the carried
  // peg to the column under it, the help says the hand in use.
  const fingerAt = async (tab) => {
    const cdp = await tab.context().newCDPSession(tab);
    const send = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    return {
      tap: async ({ x, y }) => { await send('touchStart', [{ x, y }]); await send('touchEnd', []); },
      drag: async (from, to, moves = 8) => {
        await send('touchStart', [from]);
        for (let i = 1; i <= moves; ++i) {
          await send('touchMove', [{ x: from.x + (to.x - from.x) * i / moves, y: from.y + (to.y - from.y) * i / moves }]);
          await page.waitForTimeout(30);
        }
        await send('touchEnd', []);
      },
    };
  };
  // A canvas point as the page shows it, moved by (dx, dy) CSS pixels.
  const shown = async (p, dx = 0, dy = 0) => {
    const r = await page.evaluate(() => { const b = document.getElementById('screen').getBoundingClientRect(); return [b.left, b.top, b.width / 640]; });
    return { x: r[0] + p.x * r[2] + dx, y: r[1] + p.y * r[2] + dy, scale: r[2] };
  };
  const holeMiddle = (row, column) => ({ x: 176.5 + 34 * (column - 1), y: 410.5 - 34 * (row - 1) });
  const trayMiddle = (colour) => ({ x: 164.5 + 40 * (colour - 1), y: 112.5 });
  const checkMiddle = (row) => ({ x: 320.5, y: 197 + 34 * (7 - row) + 10.5 });
  // The canvas's colour at a point: a peg's colour at its middle.
  const colourAt = (p) => page.evaluate(([x, y]) => Array.from(document.getElementById('screen').getContext('2d')
    .getImageData(Math.floor(x), Math.floor(y), 1, 1).data.slice(0, 3)).join(','), [p.x, p.y]);
  const waitFor = (test, arg, seconds = 20) => page.waitForFunction(test, arg, { timeout: seconds * 1000 });
  const letters = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ ?.+-*#<Ok';

  await step('a tap near a control takes it; one farther than 24 CSS pixels from every control is a tap as ever',
    () => onFreshAddress(async () => {
      const finger = await fingerAt(page);
      await page.goto(`${url}?start=${start}`);
      await firstFrameShown();
      await page.keyboard.press('Space');
      await shows('goldens/board.png');
      await waitStat('playScreen', 'board');
      const s = (await shown({ x: 0, y: 0 })).scale;
      // The tray's buttons reach 16 canvas pixels above their middles, the door's box is 480..506 x 100..145.
      const cases = [
        { what: 'a tap 30 CSS px above the tray\'s box', at: [trayMiddle(3), 0, -16 * s - 30], screen: 'board', arrow: true },
        { what: 'a tap 20 CSS px above the tray\'s box picks colour 3', at: [trayMiddle(3), 0, -16 * s - 20], screen: 'carrying' },
        { what: 'a tap far from every hole drops the peg where it stands', at: [{ x: 320, y: 300 }, 0, 0], screen: 'board', hole: [1, 3] },
        { what: 'a tap 15 CSS px above colour 5\'s middle picks it', at: [trayMiddle(5), 0, -15], screen: 'carrying' },
        { what: 'a tap 15 CSS px below hole 3 drops the peg there', at: [holeMiddle(1, 3), 0, 15], screen: 'board', hole: [3, 5] },
        { what: 'a tap 30 CSS px right of the door', at: [{ x: 507, y: 120 }, 30, 0], screen: 'board', arrow: true },
        { what: 'a tap 20 CSS px right of the door gives up', at: [{ x: 507, y: 120 }, 20, 0], screen: 'other' },
      ];
      for (const c of cases) {
        const q = await shown(...c.at);
        await finger.tap(q);
        await waitStat('playScreen', c.screen).catch(async () =>
          assert.fail(`${c.what}: the screen is ${await stat('playScreen')}, not ${c.screen}`));
        if (c.arrow) {
          // A left click where the finger was, which no control takes.
          const p = { x: Math.floor((q.x - (await shown({ x: 0, y: 0 })).x) / s), y: Math.floor((q.y - (await shown({ x: 0, y: 0 })).y) / s) };
          await waitFor(([x, y]) => Math.abs(Zw.stats.arrowX - x) <= 1 && Math.abs(Zw.stats.arrowY - y) <= 1, [p.x, p.y])
            .catch(async () => assert.fail(`${c.what}: the arrow stands at ${await stat('arrowX')},${await stat('arrowY')}, not ${p.x},${p.y}`));
        }
        if (c.hole) {
          const [column, colour] = c.hole;
          const want = await colourAt(trayMiddle(colour));
          const until = Date.now() + 5000;
          while (await colourAt(holeMiddle(1, column)) !== want && Date.now() < until) await page.waitForTimeout(50);
          assert.equal(await colourAt(holeMiddle(1, column)), want, `${c.what}: hole ${column}`);
        }
        if (c === cases[1]) await page.screenshot({ path: join(actualDir, 'snap-pick-390x844.png') });
        console.log(`  ${c.what}: ${c.screen}`);
      }
    }, { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true }));

  for (const [width, height, answer] of [[390, 844, 'N'], [844, 390, 'Esc']]) {
    await step(`a whole game won by taps on the picture alone at ${width}x${height}`, () => onFreshAddress(async () => {
      const finger = await fingerAt(page);
      await page.goto(`${url}?start=${start}`);
      await firstFrameShown();
      await finger.tap(await shown({ x: 320, y: 240 }));
      await shows('goldens/board.png');
      await waitStat('playScreen', 'board');
      const code = String(await page.evaluate(() => Module._zwTestSecretCode())).split('').map(Number);
      const absent = [1, 2, 3, 4, 5, 6, 7].find((c) => !code.includes(c));
      // A row that misses first, then the code; each peg picked and dropped 15 CSS px off its target.
      const guesses = [[code[1], code[0], code[2], absent], code];
      for (const [r, guess] of guesses.entries()) {
        const row = r + 1;
        let taps = 0;
        for (const [k, colour] of guess.entries()) {
          await waitStat('playScreen', 'board');
          ++taps;
          await finger.tap(await shown(trayMiddle(colour), 0, -15));
          await waitStat('playScreen', 'carrying');
          if (row === 1 && k === 0) {
            // The peg comes in over column 1; a finger drawn over the board to column 3 takes it there.
            ++taps;
            await finger.drag(await shown({ x: holeMiddle(1, 1).x, y: 300 }), await shown({ x: holeMiddle(1, 3).x, y: 300 }));
            const until = Date.now() + 5000;
            while (await carriedPegX() !== pegX(3) && Date.now() < until) await page.waitForTimeout(50);
            assert.equal(await carriedPegX(), pegX(3), 'the carried peg after the drag');
            assert.equal(await stat('playScreen'), 'carrying', 'the lifted finger dropped the peg');
          }
          ++taps;
          await finger.tap(await shown(holeMiddle(row, k + 1), 0, 15));
        }
        await waitStat('playScreen', 'board');
        for (const [k, colour] of guess.entries()) {
          assert.equal(await colourAt(holeMiddle(row, k + 1)), await colourAt(trayMiddle(colour)), `row ${row} hole ${k + 1}`);
        }
        // The strip's columns show the pegs the taps placed, as its colours show the tray's.
        const columnsDiffer = () => page.evaluate((g) => {
          const colours = [...document.querySelectorAll('#strip .colours canvas')];
          const columns = [...document.querySelectorAll('#strip .columns canvas')];
          return [1, 2, 3, 4].filter((k) => {
            const want = colours[g[k - 1] - 1].getContext('2d').getImageData(0, 0, 29, 29).data;
            const shown = columns[k - 1].getContext('2d').getImageData(0, 0, 29, 29).data;
            return shown.some((v, i) => v !== want[i]);
          });
        }, guess);
        const shownBy = Date.now() + 5000;
        while ((await columnsDiffer()).length > 0 && Date.now() < shownBy) await page.waitForTimeout(50);
        assert.deepEqual(await columnsDiffer(), [], `row ${row}: strip columns that do not show their peg`);
        if (row === 1) await page.screenshot({ path: join(actualDir, `taps-${width}x${height}-row.png`) });
        ++taps;
        await finger.tap(await shown(checkMiddle(row), 15, 0));
        console.log(`  row ${row} at ${width}x${height}: ${taps} taps on the picture`);
        assert.ok(taps <= 12, `row ${row} took ${taps} taps`);
        // Three of the code's colours, one in its place: scored before the next row is played.
        if (row === 1) await waitFor(() => Module._zwRowScore(1) === 31, null, 40);
      }
      await waitStat('playScreen', 'nameEntry', 40);
      // "ZW", each letter tapped in the strip where it stands, then Ok; the letter picked last stands under the magnifier.
      let under = letters.indexOf('Q') + 1;
      for (const sign of ['Z', 'W', 'O']) {
        const index = sign === 'O' ? letters.indexOf('Ok') + 1 : letters.indexOf(sign) + 1;
        await waitStat('playLetter', under);
        await finger.tap(await shown({ x: 304 + 8 * (index - under) + 4, y: 232 }));
        under = index;
      }
      const saves = await stat('saves');
      await waitFor((n) => Zw.stats.saves > n && Zw.stats.synced >= Zw.stats.saves, saves);
      assert.ok((await storedNames()).includes('ZW'), `the stored table: ${JSON.stringify(await storedNames())}`);
      // The score board goes on from a tap, as from a key: its picture goes (a tap
      // that comes while it is still being drawn is not its key: another then).
      const picture = () => page.evaluate(() => document.getElementById('screen').toDataURL());
      const tapUntilChanged = async () => {
        for (let attempt = 0; attempt < 5; ++attempt) {
          const before = await picture();
          await finger.tap(await shown({ x: 320, y: 240 }));
          if (await waitFor((b) => document.getElementById('screen').toDataURL() !== b, before, 3).then(() => true, () => false)) return;
        }
        assert.fail('a tap does not go on from the picture');
      };
      await tapUntilChanged();
      await page.locator(`#keys button:text-is("${answer}")`).tap();
      await waitFor(() => !Zw.stats.arrowVisible && Zw.stats.playScreen === 'other');
      for (let attempt = 0; attempt < 5 && await page.evaluate(() => Zw.stats.ended === null); ++attempt) {
        await finger.tap(await shown({ x: 320, y: 240 }));
        await waitFor(() => Zw.stats.ended !== null, null, 3).catch(() => {});
      }
      assert.notEqual(await page.evaluate(() => Zw.stats.ended), null, 'the program has not ended');
    }, { viewport: { width, height }, hasTouch: true, isMobile: true }));
  }

  // The help says the controls of the hand in use and leaves every bar button reachable.
  const barReachable = () => page.evaluate(() => [...document.querySelectorAll('#bar button')]
    .filter((b) => b.getClientRects().length > 0)
    .map((b) => {
      const r = b.getBoundingClientRect();
      const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
      return { id: b.id, w: Math.round(r.width), h: Math.round(r.height), reached: hit === b || b.contains(hit) };
    }));
  const helpShown = () => page.evaluate(() => {
    const h = document.getElementById('help');
    const r = h.getBoundingClientRect();
    return { shown: !h.hidden, text: h.innerText, box: [r.left, r.top, r.right, r.bottom].map(Math.round) };
  });
  for (const [width, height, touch] of [[390, 844, true], [844, 390, true], [1366, 768, false]]) {
    await step(`the help at ${width}x${height} says the ${touch ? 'finger\'s' : 'mouse\'s'} controls and leaves the bar reachable`,
      () => onFreshAddress(async () => {
        await page.goto(`${url}?start=${start}`);
        await firstFrameShown();
        await waitFor(() => document.querySelector('#help h2') !== null);
        if (touch) await page.locator('#help-button').tap();
        else await page.click('#help-button');
        const help = await helpShown();
        assert.ok(help.shown, 'the help is not shown');
        const own = touch ? /a tap a little beside a small control takes it/ : /left-click a colour of the tray/;
        const other = touch ? /left-click a colour of the tray/ : /a tap a little beside a small control takes it/;
        assert.match(help.text, own);
        assert.doesNotMatch(help.text, other);
        const buttons = await barReachable();
        console.log(`  help at ${width}x${height}: panel ${help.box.join(',')}; bar buttons ` +
          buttons.map((b) => `${b.id} ${b.w}x${b.h}${b.reached ? '' : ' COVERED'}`).join(', '));
        assert.ok(buttons.length >= 6, `bar buttons: ${JSON.stringify(buttons)}`);
        for (const b of buttons) assert.ok(b.reached, `${b.id} is covered with the help open`);
        await page.screenshot({ path: join(actualDir, `help-${width}x${height}.png`) });
        // A tap or click on the panel closes it.
        if (touch) await page.locator('#help').tap({ position: { x: 10, y: 10 } });
        else await page.click('#help', { position: { x: 10, y: 10 } });
        assert.equal((await helpShown()).shown, false, 'the help stays after a click on it');
      }, { viewport: { width, height }, ...(touch ? { hasTouch: true, isMobile: true } : {}) }));
  }
  await step('F1 opens the help, and the next key closes it without reaching the game', () => onFreshAddress(async () => {
    await page.goto(`${url}?start=${start}`);
    await firstFrameShown();
    await waitFor(() => document.querySelector('#help h2') !== null);
    await page.keyboard.press('F1');
    assert.ok((await helpShown()).shown, 'F1 does not open the help');
    assert.match((await helpShown()).text, /left-click a colour of the tray/);
    await page.keyboard.down('Shift');
    await page.keyboard.up('Shift');
    assert.ok((await helpShown()).shown, 'Shift alone closes the help');
    await page.keyboard.press('Space');
    assert.equal((await helpShown()).shown, false, 'a key does not close the help');
    // The title would end at once on a Space that reached the game.
    const ended = await waitStat('playScreen', 'board', 3).then(() => true, () => false);
    assert.equal(ended, false, 'the key that closed the help ended the title');
    await page.keyboard.press('F1');
    await page.keyboard.press('F1');
    assert.equal((await helpShown()).shown, false, 'F1 again does not close the help');
    await page.keyboard.press('Space');
    await shows('goldens/board.png');
  }, { viewport: { width: 1366, height: 768 } }));
  await step('F6 turns keyboard play on: the keys place a peg, and the help says the keys', () => onFreshAddress(async () => {
    await page.goto(`${url}?start=${start}`);
    await firstFrameShown();
    await page.keyboard.press('Space');
    await shows('goldens/board.png');
    await waitStat('playScreen', 'board');
    await page.keyboard.press('F6');
    await page.keyboard.press('3');
    await waitStat('playScreen', 'carrying');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('Space');
    await waitStat('playScreen', 'board');
    const want = await colourAt(trayMiddle(3));
    const until = Date.now() + 5000;
    while (await colourAt(holeMiddle(1, 3)) !== want && Date.now() < until) await page.waitForTimeout(50);
    assert.equal(await colourAt(holeMiddle(1, 3)), want, 'hole 3 after 3, Right, Right, Space');
    for (const [keys, own, other] of [[true, /1-7 pick that colour/, /left-click a colour of the tray/],
      [false, /left-click a colour of the tray/, /1-7 pick that colour/]]) {
      await page.keyboard.press('F1');
      const help = await helpShown();
      assert.ok(help.shown, 'F1 does not open the help');
      assert.match(help.text, own, `keyboard play ${keys ? 'on' : 'off'}`);
      assert.doesNotMatch(help.text, other, `keyboard play ${keys ? 'on' : 'off'}`);
      // Esc closes the help; it would give up, were it the game's.
      await page.keyboard.press('Escape');
      assert.equal((await helpShown()).shown, false, 'Esc does not close the help');
      const gaveUp = await waitStat('playScreen', 'other', 3).then(() => true, () => false);
      assert.equal(gaveUp, false, 'the key that closed the help gave up');
      if (keys) await page.keyboard.press('F6');
    }
  }, { viewport: { width: 1366, height: 768 } }));
  // The name entry's letters as large targets in the strip, the picture where it was.
  for (const [width, height] of [[390, 844], [844, 390]]) {
    await step(`at the name entry the strip's letters are a finger's size at ${width}x${height}`, () => onFreshAddress(async () => {
      const finger = await touchOf(page);
      await page.goto(`${url}?start=${start}`);
      await firstFrameShown();
      await finger.tap({ x: 320, y: 240 });
      await shows('goldens/board.png');
      await waitStat('playScreen', 'board');
      const pictureAt = () => page.evaluate(() => { const r = document.getElementById('screen').getBoundingClientRect(); return [r.left, r.top, r.width, r.height].map(Math.round).join(','); });
      const onBoard = await pictureAt();
      const code = String(await page.evaluate(() => Module._zwTestSecretCode())).split('').map(Number);
      for (const [k, colour] of code.entries()) {
        await finger.press(`#strip button[aria-label="Colour ${colour}"]`);
        await finger.press(`#strip button[aria-label="Column ${k + 1}"]`);
      }
      await waitFor(() => document.querySelector('#strip .actions button.ready') !== null);
      await finger.press('#strip button[aria-label="Check"]');
      await waitStat('playScreen', 'nameEntry', 40);
      const targets = await page.evaluate(() => [...document.querySelectorAll('#strip .letters button')]
        .filter((b) => b.getClientRects().length > 0)
        .map((b) => { const r = b.getBoundingClientRect(); return { name: b.getAttribute('aria-label'), w: r.width, h: r.height, in: r.left >= 0 && r.top >= 0 && r.right <= innerWidth && r.bottom <= innerHeight }; }));
      const page_ = await page.evaluate(() => ({ scrolls: document.documentElement.scrollHeight > innerHeight || document.documentElement.scrollWidth > innerWidth }));
      const smallest = targets.reduce((m, t) => ({ w: Math.min(m.w, t.w), h: Math.min(m.h, t.h) }), { w: Infinity, h: Infinity });
      console.log(`  letters at ${width}x${height}: ${targets.length} targets, the smallest ${smallest.w.toFixed(1)}x${smallest.h.toFixed(1)} CSS px`);
      assert.equal(targets.length, 27, `letter targets: ${JSON.stringify(targets)}`);
      for (const t of targets) assert.ok(t.w >= 44 && t.h >= 44 && t.in, `a letter target too small or out of view: ${JSON.stringify(t)}`);
      assert.equal(page_.scrolls, false, 'the page scrolls');
      assert.equal(await pictureAt(), onBoard, 'the picture moved');
      await page.screenshot({ path: join(actualDir, `letters-${width}x${height}.png`) });
      // "ZX", one back, "W": "ZW".
      for (const label of ['Z', 'X', 'Delete', 'W']) await finger.press(`#strip button[aria-label="${label}"]`);
      const saves = await stat('saves');
      await finger.press('#strip button[aria-label="Done"]');
      await waitFor((n) => Zw.stats.saves > n && Zw.stats.synced >= Zw.stats.saves, saves);
      assert.ok((await storedNames()).includes('ZW'), `the stored table: ${JSON.stringify(await storedNames())}`);
    }, { viewport: { width, height }, hasTouch: true, isMobile: true }));
  }
  // The canvas as it stands (its pixels' SHA-256), to hold against another page's.
  const canvasNow = () => page.evaluate(async () => Array.from(new Uint8Array(await crypto.subtle.digest('SHA-256',
    document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 480).data)), (b) => b.toString(16).padStart(2, '0')).join(''));
  const codeOfPage = async () => String(await page.evaluate(() => Module._zwTestSecretCode())).split('').map(Number);
  const clipboard = { viewport, permissions: ['clipboard-read', 'clipboard-write'] };
  // A hand on its way: many small moves along the line, a little off it,
  // then the arrow brought exactly onto the spot.
  const byHand = async (spot) => {
    const here = await at(spot);
    const over = await at({ x: 0, y: 0 });
    const [ax, ay] = [await stat('arrowX'), await stat('arrowY')];
    const onCanvas = lastMouse.x >= over.x && lastMouse.y >= over.y &&
      lastMouse.x < over.x + (W - 1) * over.scale && lastMouse.y < over.y + (H - 1) * over.scale;
    const to = onCanvas ? { x: lastMouse.x + (spot.x - ax) * here.scale, y: lastMouse.y + (spot.y - ay) * here.scale } : here;
    const from = { ...lastMouse };
    const steps = Math.max(8, Math.round(Math.hypot(to.x - from.x, to.y - from.y) / 4));
    for (let i = 1; i < steps; ++i) {
      const f = i / steps;
      await page.mouse.move(from.x + (to.x - from.x) * f + 3 * Math.sin(f * Math.PI), from.y + (to.y - from.y) * f + 2 * Math.sin(f * 7));
    }
    await moveMouse(to.x, to.y);
    await pointAt(spot);
  };
  const pickByHand = async (colour) => {
    await waitStat('arrowVisible', true);
    await byHand(trayButton(colour));
    await press();
    await waitStat('arrowVisible', false);
  };
  // The code shown, the time blinked, the name entry open: a board that stands.
  const boardStands = async () => {
    const stands = Date.now() + 60000;
    for (let before = ''; ;) {
      assert.ok(Date.now() < stands, 'the board does not come to stand');
      const now = await canvasNow();
      if (now === before) return now;
      before = now;
      await page.waitForTimeout(3000);
    }
  };
  // A replay the page plays until its last event, then its board stands as the original's did.
  const playsBackTo = async (board, what) => {
    // At eight times the pace, by the replay's keys, as on the desktop: the board still ends the same.
    // A link's page is no test page (no ?start=): its first frame is only counted.
    // A dropped file's page is still loading after its reload: Zw comes with it.
    await page.waitForFunction(() => typeof Zw !== 'undefined' && Zw.stats.firstFrameMs !== null, null, { timeout: 20000 });
    for (let i = 0; i < 3; ++i) await page.keyboard.press(']');
    await page.waitForFunction(() => /Replay 8x/.test(document.getElementById('status').textContent), null, { timeout: 20000 });
    await page.waitForFunction(() => Zw.stats.replayDone === true, null, { timeout: 240000 });
    // The player's input is left out: a click on the board does nothing.
    await page.mouse.click(300, 300);
    const replayed = Date.now() + 30000;
    let same = false;
    while (!same && Date.now() < replayed) {
      same = (await canvasNow()) === board;
      if (!same) await page.waitForTimeout(200);
    }
    await page.screenshot({ path: join(actualDir, `${what}.png`) });
    if (!same) await saveActual(`${what}-canvas.png`);
    assert.ok(same, `${what}: the replayed game does not end on the same board`);
    assert.equal(await page.evaluate(() => Module.UTF8ToString(Module._zwRecordingText())), '', 'a replay records itself');
  };
  // The 7-row game's recording and its last board, for the dropped file.
  const shared = { text: '', board: '' };
  // A failure here is counted, and the page's other steps still run.
  await step('a whole game of seven rows, played by hand, is shared by a link, which plays it back in a new tab to the same board', () => onFreshAddress(async (fresh) => {
    await page.goto(`${url}?start=${start}`);
    await firstFrameShown();
    assert.equal(await page.isHidden('#share-button'), true, 'a link is offered before any game');
    await page.keyboard.press('Space');
    await shows('goldens/board.png');
    await waitStat('arrowVisible', true);
    const code = await codeOfPage();
    // Every colour, none in its place: seven rows and the game is lost.
    const wrong = [code[1], code[2], code[3], code[0]];
    for (let row = 1; row <= 7; ++row) {
      for (const colour of wrong) { await pickByHand(colour); await drop(); }
      await byHand({ x: checkButton.x, y: checkButton.y - 34 * (row - 1) });
      await press();
    }
    await page.waitForFunction(() => Zw.stats.gamesEnded === 1, null, { timeout: 30000 });
    await page.waitForTimeout(8000);
    shared.board = await boardStands();
    shared.text = await page.evaluate(() => Module.UTF8ToString(Module._zwRecordingText()));
    // The way to the button moves the game's pointer too (the name entry's
    // letters follow it): the link's board is the one that stands after the click.
    await page.click('#share-button');
    await page.waitForFunction(() => Zw.stats.sharedLink, null, { timeout: 30000 });
    const linked = await boardStands();
    await page.screenshot({ path: join(actualDir, 'shared-original.png') });
    const link = await stat('sharedLink');
    assert.match(link, /^http:\/\/127\.0\.0\.1:\d+\/#replay=[A-Za-z0-9_-]+$/);
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), link, 'the link is not on the clipboard');
    const moves = shared.text.split('\n').filter((line) => /^(to|by) /.test(line)).length;
    console.log(`figures: the link of a whole 7-row game played by hand (${moves} pointer events) is ${link.length} characters` +
      `${await stat('linkThinned') ? ', its motion thinned' : ', unthinned'}; the whole recording's link ${await stat('wholeLinkLength')}; ` +
      `the trial of the thinned one on the headless host took ${(await stat('linkTrialMs')).toFixed(0)} ms`);
    assert.ok(link.length < 2000, `the link is ${link.length} characters`);
    page = watched(await fresh.newPage());
    await page.goto(link);
    await playsBackTo(linked, 'shared-replayed');
  }, clipboard)).catch(() => {});
  // The file is handed to the page as a drop of a file from elsewhere.
  const dropFile = (text) => Promise.all([page.waitForNavigation(), page.evaluate((t) => {
    const data = new DataTransfer();
    data.items.add(new File([t], 'game.zwreplay', { type: 'text/plain' }));
    document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
  }, text)]);
  await step('a replay file dropped on the page plays the game back to the same board', () => onFreshAddress(async () => {
    assert.ok(shared.text, 'no recording from the shared game');
    await page.goto(`${url}?start=${start}`);
    await firstFrameShown();
    await dropFile(shared.text);
    await playsBackTo(shared.board, 'dropped-replayed');
  })).catch(() => {});
  await step('a damaged replay file gives one line, and the page plays its own game', () => onFreshAddress(async () => {
    await page.goto(`${url}?start=${start}`);
    await firstFrameShown();
    await dropFile('zwirbelix-replay 1 zwirbelix 0.1.0\nstart 25:61:00.000000 2027-01-05\nkey 5 a\n');
    await firstFrameShown();
    await page.waitForFunction(() => /cannot be played/.test(document.getElementById('status').textContent), null, { timeout: 20000 })
      .catch(() => {});
    const line = await notice();
    assert.match(line, /^The shared game cannot be played: [^\n]+$/);
    console.log(`  the damaged file: "${line}"`);
    assert.notEqual(await stat('replayDone'), true, 'a damaged file was played');
    await page.keyboard.press('Space');
    await shows('goldens/board.png');
  })).catch(() => {});
  await step('today\'s code is the desktop\'s on a date, the same all day and another the next day', () => onFreshAddress(async () => {
    const codeOn = async (query) => {
      await page.goto(`${url}?${query}`);
      await firstFrameShown();
      await page.keyboard.press('Space');
      await shows('goldens/board.png');
      return (await codeOfPage()).join('');
    };
    // tests/game/daily_test.cpp: the code of 2027-01-05.
    assert.equal(await codeOn(`start=${start}&date=2027-01-05&daily=1`), '5623');
    assert.equal(await codeOn('start=21:47:13&date=2027-01-05&daily=1'), '5623');
    assert.notEqual(await codeOn(`start=${start}&date=2027-01-06&daily=1`), '5623');
    assert.notEqual(await codeOn(`start=${start}&date=2027-01-05`), '5623', 'without the day the clock draws the code');
  })).catch(() => {});
  await step('the button for today\'s code plays it; a win gives the result, its squares and the link on the clipboard', () => onFreshAddress(async () => {
    await page.goto(`${url}?start=${start}&date=2027-01-05`);
    await firstFrameShown();
    await Promise.all([page.waitForNavigation(), page.click('#daily-button')]);
    assert.match(page.url(), /daily=1/);
    await firstFrameShown();
    await page.keyboard.press('Space');
    await shows('goldens/board.png');
    const code = await codeOfPage();
    assert.equal(code.join(''), '5623');
    // A stored record's bytes, '' for none.
    const storedFile = (key) => page.evaluate(([s, key]) => new Promise((resolve, reject) => {
      const open = indexedDB.open(s.db, s.version);
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const request = open.result.transaction(s.store, 'readonly').objectStore(s.store).get(key);
        request.onsuccess = () => { open.result.close(); resolve(new TextDecoder('latin1').decode(request.result?.contents ?? new Uint8Array())); };
        request.onerror = () => reject(request.error);
      };
    }), [stored, key]);
    await page.waitForFunction(() => Zw.stats.synced >= Zw.stats.saves, null, { timeout: 20000 });
    const tableBefore = await storedFile(stored.key);
    for (const colour of code) { await pick(colour); await drop(); }
    await click(checkButton);
    await page.waitForFunction(() => Zw.stats.sharedText, null, { timeout: 60000 });
    assert.equal(await stat('gamesEnded'), 1);
    const text = await stat('sharedText');
    assert.match(text, /^Zwirbelix 2027-01-05 · 1 row · \d+:\d\d\n🟩🟩🟩🟩\nhttp:\/\/127\.0\.0\.1:\d+\/#replay=[A-Za-z0-9_-]+$/);
    assert.match(await page.textContent('#shared'), /Zwirbelix 2027-01-05 · 1 row · \d+:\d\d 🟩🟩🟩🟩/);
    if (!(await page.evaluate(() => 'share' in navigator))) {
      assert.equal(await page.evaluate(() => navigator.clipboard.readText()), text, 'the result is not on the clipboard');
    }
    await page.screenshot({ path: join(actualDir, 'daily-result.png') });
    // The day's game is kept in the day's record, stored as the table is, and never among the ten best.
    const until = Date.now() + 20000;
    while (!(await storedFile('/zw/zwirbelix-daily.txt')).includes('2027-01-05') && Date.now() < until) await page.waitForTimeout(200);
    assert.match(await storedFile('/zw/zwirbelix-daily.txt'), /^2027-01-05 1 /m, 'the day\'s record is not stored');
    assert.equal(await storedFile(stored.key), tableBefore, 'the day\'s game changed the stored ten best');
  }, clipboard)).catch(() => {});
  await step('the picture button saves the canvas as a PNG', () => onFreshAddress(async () => {
    await page.goto(`${url}?start=${start}`);
    await firstFrameShown();
    await page.keyboard.press('Space');
    await shows('goldens/board.png');
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#picture')]);
    assert.match(download.suggestedFilename(), /^zwirbelix-\d+\.png$/);
    const saved = PNG.sync.read(readFileSync(await download.path()));
    assert.deepEqual([saved.width, saved.height], [W, H]);
    const board = golden('goldens/board.png');
    let differ = 0;
    for (let y = 0; y < H; ++y) {
      for (let x = 0; x < W; ++x) {
        if (x >= timeBox.x0 && x <= timeBox.x1 && y >= timeBox.y0 && y <= timeBox.y1) continue;
        const i = (y * W + x) * 4;
        if ([0, 1, 2].some((c) => saved.data[i + c] !== board[i + c])) ++differ;
      }
    }
    assert.equal(differ, 0, 'the saved picture is not the board');
  }));

  // Any folder of any server: the built folder alone, served under a sub-path.
  await step('served from a sub-path, the page installs as an app and plays offline there', async () => {
    const root = mkdtempSync(join(tmpdir(), 'zwirbelix-site-'));
    mkdirSync(join(root, 'games'));
    symlinkSync(resolve(pageDir), join(root, 'games', 'zwirbelix'));
    const site = await serve(root);
    const folder = `http://127.0.0.1:${site.address().port}/games/zwirbelix/`;
    try {
      await onFreshAddress(async (fresh) => {
        const loaded = [];
        page.on('request', (request) => loaded.push(request.url()));
        await page.goto(`${folder}?start=${start}`);
        await firstFrameShown();
        const first = await difference(golden('goldens/title.png'), [], true);
        assert.equal(first.count, 0, `the first frame differs from the title in ${first.count} pixels`);
        // Every file the page loaded (each of its modules, whatever imports
        // it) is one the service worker keeps for offline play.
        const kept = offlineFiles().map((file) => new URL(file, folder).href);
        const missing = [...new Set(loaded.map((address) => address.split('?')[0]))]
          .filter((address) => address.startsWith(folder) && address !== `${folder}sw.js` && !kept.includes(address));
        assert.deepEqual(missing, [], 'the service worker does not keep these files');
        assert.ok(loaded.some((address) => address === `${folder}main.js`), 'the page loaded no main.js');
        const app = await page.evaluate(async () => {
          const manifestUrl = new URL(document.querySelector('link[rel=manifest]').href);
          const manifest = await (await fetch(manifestUrl)).json();
          const icons = [];
          for (const icon of manifest.icons) {
            const image = new Image();
            image.src = new URL(icon.src, manifestUrl).href;
            await image.decode();
            icons.push(`${image.naturalWidth}x${image.naturalHeight}`);
          }
          const worker = await navigator.serviceWorker.ready;
          return { display: manifest.display, start: new URL(manifest.start_url, manifestUrl).href, icons,
            sizes: manifest.icons.map((i) => i.sizes), scope: worker.scope };
        });
        assert.equal(app.display, 'standalone');
        assert.equal(app.start, folder);
        assert.equal(app.scope, folder);
        assert.deepEqual(app.icons, app.sizes);
        const cdp = await fresh.newCDPSession(page);
        // A test's browser context is a private one, which installs nothing whatever the page.
        const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
        const errors = installabilityErrors.map((e) => e.errorId).filter((id) => id !== 'in-incognito');
        assert.deepEqual(errors, [], 'the browser would not install the page');
        site.closeAllConnections();
        await new Promise((done) => site.close(done));
        await fresh.setOffline(true);
        await page.reload();
        await firstFrameShown();
        await page.keyboard.press('Space');
        await shows('goldens/board.png');
      });
    } finally {
      if (site.listening) site.close();
      rmSync(root, { recursive: true, force: true });
    }
  });
  // The desktop's help as the page's text, in the browser's language; the
  // voice's words while the greeting plays, once asked for, remembered.
  for (const [locale, title, touchWords, captionsLabel] of [
    ['en-GB', 'ZWIRBELIX - HELP', /a tap is a left click/, 'Captions'],
    ['de-DE', 'ZWIRBELIX - HILFE', /Tippen ist ein Linksklick/, 'Untertitel']]) {
    await step(`help and captions on the page (${locale})`, () => onFreshAddress(async () => {
      await page.goto(`${url}?start=${start}`);
      await firstFrameShown();
      await page.waitForFunction(() => document.querySelector('#help h2') !== null, null, { timeout: 20000 });
      await page.click('#help-button');
      const help = await page.evaluate(() => ({ shown: !document.getElementById('help').hidden,
        text: document.getElementById('help').innerText, lang: document.documentElement.lang }));
      assert.ok(help.shown, 'the help is not shown');
      assert.equal(help.lang, locale.slice(0, 2));
      assert.ok(help.text.startsWith(title), `the help begins: ${help.text.slice(0, 40)}`);
      assert.match(help.text, touchWords);
      assert.ok(!help.text.includes('F10'), 'the help names the desktop\'s window keys');
      await page.click('#help');
      assert.equal(await page.textContent('#captions-button'), captionsLabel);
      await page.click('#captions-button');
      await page.reload();
      await firstFrameShown();
      assert.equal(await page.getAttribute('#captions-button', 'aria-pressed'), 'true', 'the choice is not remembered');
      await page.keyboard.press('Space');
      await page.waitForFunction(() => document.getElementById('captions').textContent !== '', null, { timeout: 20000 });
      const lines = (await page.textContent('#captions')).split('\n');
      assert.equal(lines.length, 2, `the captions: ${JSON.stringify(lines)}`);
      assert.ok(lines.every((line) => line.trim() !== ''), `the captions: ${JSON.stringify(lines)}`);
      assert.equal(await page.getAttribute('#captions', 'aria-live'), 'polite');
      await shows('goldens/board.png');
    }, { viewport, locale }));
  }
  // A file of the desktop's that is not a score table is seeded afresh.
  for (const [what, entry] of [['a folder', { mode: 0o40777 }], ['a file without contents', { mode: 0o100666 }]]) {
    await step(`a stored table that is ${what} is replaced by a new one`, () => onFreshAddress(async () => {
      await page.goto(`${url}?start=${start}`);
      await firstFrameShown();  // the table is read when the title ends
      await inStore('put', entry);
      for (const visit of [1, 2]) {
        await page.reload();
        await firstFrameShown();
        await page.keyboard.press('Space');
        await shows('goldens/board.png');
        if (visit === 1) await page.waitForFunction(() => Zw.stats.synced >= 1, null, { timeout: 20000 });
        assert.deepEqual(await inStore(null), { file: true, bytes: 250 }, `visit ${visit}: the stored table`);
        assert.equal(await notice(), '', `visit ${visit}: the page says`);
      }
    }));
  }

  // Figures, not targets: load to the title's first frame, and what the tab
  // costs while the board waits for the player: the CPU time of chromium's
  // processes (from /proc), then the main thread's task time (the tracing
  // behind it costs the renderer a little itself, so the two are apart).
  await page.waitForTimeout(3000);  // the audio rests after the last clip
  const p0 = chromiumTicks(); const t0 = Date.now();
  await page.waitForTimeout(10000);
  const p1 = chromiumTicks(); const seconds = (Date.now() - t0) / 1000;
  const share = (kind) => `${(((p1[kind] ?? 0) - (p0[kind] ?? 0)) / ticksPerSecond / seconds * 100).toFixed(1)} %`;
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  const busy = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const b0 = await busy(); const t1 = Date.now();
  await page.waitForTimeout(10000);
  const idle = (await busy() - b0) / ((Date.now() - t1) / 1000);
  console.log(`figures: first frame ${firstFrameMs.toFixed(0)} ms after opening the page; idle board (audio ` +
    `${await page.evaluate(() => Zw.audio.ctx?.state)}): renderer process ${share('renderer')} of a core, ` +
    `gpu process ${share('gpu-process')}, all of chromium ${share('all')}; main thread ${(idle * 100).toFixed(2)} %; ` +
    `whole run ${((Date.now() - opened) / 1000).toFixed(1)} s`);

  await step('once loaded, the page plays without the server', async () => {
    await page.evaluate(() => navigator.serviceWorker.ready);
    server.closeAllConnections();
    await new Promise((resolve) => server.close(resolve));
    await context.setOffline(true);
    await page.reload();
    await firstFrameShown();
    const first = await difference(golden('goldens/title.png'), [], true);
    assert.equal(first.count, 0, `offline, the first frame differs from the title in ${first.count} pixels`);
    await page.keyboard.press('Space');
    await shows('goldens/board-after-win.png', { masks: [bestTimeBox] });
  });

  // A figure, not a target: the idle board against a page with a blank
  // canvas alone, each the only page of the same browser, over all of
  // chromium's processes.
  const chromiumShare = async (seconds) => {
    await page.waitForTimeout(3000);  // the audio rests after the last clip; the blank page settles
    const c0 = chromiumTicks().all; const t0 = Date.now();
    await page.waitForTimeout(seconds * 1000);
    return (chromiumTicks().all - c0) / ticksPerSecond / ((Date.now() - t0) / 1000);
  };
  const boardShare = await chromiumShare(10);
  await page.close();
  page = watched(await context.newPage());
  await page.setContent('<!doctype html><canvas width="640" height="480" style="width:1280px;height:960px"></canvas>' +
    '<script>document.querySelector("canvas").getContext("2d").fillRect(0, 0, 640, 480)</script>');
  const blankShare = await chromiumShare(10);
  console.log(`figures: idle board ${(boardShare * 100).toFixed(2)} % of a core over all of chromium, a blank ` +
    `canvas page ${(blankShare * 100).toFixed(2)} %: ratio ${blankShare > 0 ? (boardShare / blankShare).toFixed(2) : 'n/a'}`);
} catch (error) {
  if (!failures) console.log(error);
  failures = Math.max(failures, 1);
} finally {
  await browser.close();
  if (server.listening) server.close();
}
process.exit(failures ? 1 : 0);
