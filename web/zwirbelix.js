'use strict';
// The page's half of the browser host (src/host/web): it keeps the player's
// keys, buttons and motion until the game's next checkpoint takes them, shows
// the frames the game presents, draws the pointer on its own layer, plays the
// sound card's blocks through WebAudio and keeps the score file in the
// browser's storage.
//
// Test-only page parameters: ?start=HH:MM:SS[.fff]&date=YYYY-MM-DD start the
// game's clock at that time of day instead of now, so the hidden code is known.
const Zw = (() => {
  const W = 640, H = 480;
  const stage = document.getElementById('stage');
  const screen = document.getElementById('screen');
  const arrowLayer = document.getElementById('arrow');
  const room = document.getElementById('room');
  const help = document.getElementById('help');
  const helpButton = document.getElementById('help-button');
  const hint = document.getElementById('hint');
  const status = document.getElementById('status');
  const screenCtx = screen.getContext('2d');
  const arrowCtx = arrowLayer.getContext('2d');
  const frame = new ImageData(W, H);
  // What tests and the curious read: the first frame's time since the page
  // was opened, frames shown, saves and syncs of the score file, and where
  // the pointer stands.
  const stats = {
    firstFrameMs: null, frames: 0, saves: 0, synced: 0, ended: null, confined: false,
    arrowVisible: false, arrowX: 0, arrowY: 0,
  };
  const testing = new URLSearchParams(location.search).has('start');

  // The page speaks German where the browser does, English elsewhere.
  const german = /^de\b/i.test(navigator.language || '');
  const words = german ? {
    help: 'Hilfe', fullscreen: 'Vollbild', mute: 'Ton aus', unmute: 'Ton an', picture: 'Bild', captions: 'Untertitel',
    pause: 'Pause', paused: 'Pausiert', pausedByButton: 'Pausiert: eine Taste oder ein Tippen geht weiter',
    goOn: 'Weiter', hint: 'Ins Bild klicken, um den Zeiger wieder aufzunehmen.', loading: 'Lädt …',
    page: 'Auf dieser Seite',
    touch: 'Auf einem Touchscreen: Tippen ist ein Linksklick, wo der Finger ist. Solange ein Stift getragen wird, ' +
      'trägt ihn der Finger seitwärts, und Tippen lässt ihn fallen; Tippen mit zwei Fingern ist die rechte ' +
      'Taste. In der Namenseingabe wählt der gleitende Finger einen Buchstaben, Tippen nimmt ihn. Die Knöpfe ' +
      'Weiter, Y, N und Esc geben die Tasten, nach denen das Spiel fragt.',
    bar: 'Vollbild (auch Alt+Enter), Ton aus, Bild speichert das Bild als PNG, Untertitel zeigt die Worte der ' +
      'Stimme unter dem Bild. Pause (auch die Pause-Taste) hält das Spiel an, wie ein verdeckter Tab. ' +
      'Ein Klick schließt diese Hilfe.',
    noScores: 'Bestzeiten können nicht gespeichert werden: Der Speicher dieses Browsers für die Seite ist voll ' +
      'oder abgeschaltet. Spiel weiter; die Ergebnisse dieses Besuchs gehen beim Schließen der Seite verloren.',
    ended: 'Das Spiel ist zu Ende. Lade die Seite neu, um wieder zu spielen.',
  } : {
    help: 'Help', fullscreen: 'Fullscreen', mute: 'Mute', unmute: 'Unmute', picture: 'Picture', captions: 'Captions',
    pause: 'Pause', paused: 'Paused', pausedByButton: 'Paused: a key or a tap goes on',
    goOn: 'Go on', hint: 'Click the picture to take up the pointer again.', loading: 'Loading…',
    page: 'On this page',
    touch: 'On a touch screen: a tap is a left click where the finger is. While a peg is carried, a finger ' +
      'sliding sideways carries it and a tap drops it; a tap with two fingers is the right button. In the name ' +
      'entry the sliding finger chooses a letter and a tap takes it. The buttons Go on, Y, N and Esc give the ' +
      'keys the game asks for.',
    bar: 'Fullscreen (also Alt+Enter), Mute, Picture saves the picture as a PNG, Captions shows the voice\'s ' +
      'words below the picture. Pause (also the Pause key) stops the game, as a hidden tab does. ' +
      'A click closes this help.',
    noScores: 'High scores cannot be saved: this browser\'s storage for the page is full or turned off. Play on; ' +
      'the scores of this visit are lost when the page is closed.',
    ended: 'The game has ended. Reload the page to play again.',
  };
  document.documentElement.lang = german ? 'de' : 'en';
  for (const [id, key] of [['help-button', 'help'], ['fullscreen', 'fullscreen'], ['mute', 'mute'],
    ['picture', 'picture'], ['captions-button', 'captions'], ['pause', 'pause'], ['hint', 'hint']]) {
    document.getElementById(id).textContent = words[key];
  }
  document.querySelector('#keys [data-key="32"]').textContent = words.goOn;
  status.textContent = words.loading;

  // The help is the desktop's (the game's own words, from the program),
  // without the desktop's window keys, with the page's own controls after it.
  const buildHelp = (text) => {
    const lines = text.split('\n').filter((line) => line !== '');
    const parts = [];
    for (let i = 0; i < lines.length; ++i) {
      const kind = lines[i][0], body = lines[i].slice(1);
      if (kind === 'k') {
        parts.pop();  // its heading
        while (i + 1 < lines.length && lines[i + 1].includes('\t')) ++i;
        continue;
      }
      if (kind === 'c') continue;
      const element = document.createElement(kind === 't' ? 'h2' : kind === 'h' ? 'h3' : 'p');
      element.textContent = body;
      parts.push(element);
    }
    const heading = document.createElement('h3');
    heading.textContent = words.page;
    parts.push(heading);
    for (const key of ['touch', 'bar']) {
      const p = document.createElement('p');
      p.textContent = words[key];
      parts.push(p);
    }
    help.replaceChildren(...parts);
  };

  // The voice's words as the clips play, where the player asked for them
  // (remembered for the next visit); screen readers announce them.
  const captionsButton = document.getElementById('captions-button');
  const captionBox = document.getElementById('captions');
  const captionsKey = 'zwirbelix.captions';
  let captionsOn = false;
  try { captionsOn = localStorage.getItem(captionsKey) === 'on'; } catch (e) { /* no storage: off */ }
  let captionTimer = null;
  // While the game is paused the words stay, and then for what was left of their time.
  let captionEndsMs = 0, captionLeftMs = null;
  const hideCaption = () => { captionTimer = null; captionBox.hidden = true; captionBox.textContent = ''; };
  const holdCaption = (held) => {
    if (held && captionTimer !== null && captionLeftMs === null) {
      clearTimeout(captionTimer);
      captionTimer = null;
      captionLeftMs = Math.max(0, captionEndsMs - performance.now());
    } else if (!held && captionLeftMs !== null) {
      captionEndsMs = performance.now() + captionLeftMs;
      captionTimer = setTimeout(hideCaption, captionLeftMs);
      captionLeftMs = null;
    }
  };
  const showCaptionsChoice = () => {
    captionsButton.setAttribute('aria-pressed', String(captionsOn));
    if (!captionsOn) { captionBox.hidden = true; captionBox.textContent = ''; }
  };
  captionsButton.addEventListener('click', () => {
    captionsOn = !captionsOn;
    try { localStorage.setItem(captionsKey, captionsOn ? 'on' : 'off'); } catch (e) { /* kept for this visit */ }
    showCaptionsChoice();
  });
  showCaptionsChoice();
  const caption = (germanLine, englishLine, forMs) => {
    if (!captionsOn) return;
    clearTimeout(captionTimer);
    captionBox.textContent = `${germanLine}\n${englishLine}`;
    captionBox.hidden = false;
    captionLeftMs = null;
    captionEndsMs = performance.now() + forMs;
    captionTimer = setTimeout(hideCaption, forMs);
  };
  let firstFrame = null;

  // Input, as the game has not taken it yet.
  const keys = [];
  const buttonChanges = [];
  let buttons = 0;
  // Motion while locked; the place (canvas pixels) and whether it is over the
  // canvas while not; crossed: it went over the canvas's edge since the game
  // last looked.
  const pointer = { moved: false, x: W / 2, y: H / 2, dx: 0, dy: 0, over: false, crossed: false };
  let wantLock = false;
  // The last hand on the picture was a finger: the page asks for no pointer lock then.
  let touching = false;
  let wake = null;
  const wakeUp = () => { if (wake) wake(); };

  const locked = () => document.pointerLockElement === stage;
  const showLockState = () => { hint.hidden = !(wantLock && !locked() && !touching); };
  const requestLock = () => {
    if (touching) return;
    try {
      const p = stage.requestPointerLock();
      if (p && p.catch) p.catch(() => {});
    } catch (e) { /* refused: the page's pointer, clamped, still serves */ }
  };

  // The keyboard, as the PC's gives it: a character, or 0 and a scan code.
  const scanCodes = {
    F1: 59, F2: 60, F3: 61, F4: 62, F5: 63, F6: 64, F7: 65, F8: 66, F9: 67, F10: 68, F12: 134,
    Home: 71, ArrowUp: 72, PageUp: 73, ArrowLeft: 75, ArrowRight: 77, End: 79, ArrowDown: 80,
    PageDown: 81, Insert: 82, Delete: 83,
  };
  const controlKeys = { Escape: 27, Enter: 13, Backspace: 8, Tab: 9 };
  const codePage437 = { 'ä': 132, 'ö': 148, 'ü': 129, 'Ä': 142, 'Ö': 153, 'Ü': 154, 'ß': 225 };
  // -1: not a key of the game's keyboard.
  const keyOf = (e) => {
    if (e.key in controlKeys) return controlKeys[e.key];
    if (e.key in scanCodes) return 256 + scanCodes[e.key];
    if (e.ctrlKey && !e.altKey && /^Key[A-Z]$/.test(e.code)) return e.code.charCodeAt(3) - 64;
    if (e.ctrlKey || e.altKey || e.metaKey || e.key.length !== 1) return -1;
    const c = e.key.charCodeAt(0);
    if (c >= 32 && c < 127) return c;
    return codePage437[e.key] ?? -1;
  };

  const audio = {
    ctx: null, left: null, right: null, master: null, sources: new Set(), endTime: 0,
    muted: false, levels: [0, 0], restTimer: null, held: false,
    // Browsers let a page sound only after the player's first click or key.
    start() {
      if (this.ctx) { if (this.sources.size && !this.held && this.ctx.state !== 'running') this.ctx.resume(); return; }
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      this.ctx = new Context();
      const merger = this.ctx.createChannelMerger(2);
      this.left = this.ctx.createGain();
      this.right = this.ctx.createGain();
      this.master = this.ctx.createGain();
      this.left.connect(merger, 0, 0);
      this.right.connect(merger, 0, 1);
      merger.connect(this.master).connect(this.ctx.destination);
      this.apply();
      if (this.held) this.ctx.suspend();
      else this.ctx.resume();
      this.restSoon();
    },
    // A suspended context stands still, its queued blocks with it: a clip
    // goes on where it stopped.
    hold(held) {
      this.held = held;
      if (!this.ctx) return;
      if (held) {
        clearTimeout(this.restTimer);
        if (this.ctx.state === 'running') this.ctx.suspend();
      } else if (this.sources.size) {
        this.ctx.resume();
      }
    },
    apply() {
      if (!this.ctx) return;
      this.left.gain.value = this.levels[0] / 15;
      this.right.gain.value = this.levels[1] / 15;
      this.master.gain.value = this.muted ? 0 : 1;
    },
    play(bytes, rateHz) {
      if (!this.ctx || this.ctx.state === 'closed' || bytes.length === 0) return;
      clearTimeout(this.restTimer);
      if (!this.held && this.ctx.state !== 'running') this.ctx.resume();
      const buffer = this.ctx.createBuffer(1, bytes.length, rateHz);
      const samples = buffer.getChannelData(0);
      for (let i = 0; i < bytes.length; ++i) samples[i] = (bytes[i] - 128) / 128;
      const source = this.ctx.createBufferSource();
      source.buffer = buffer;
      source.connect(this.left);
      source.connect(this.right);
      const at = Math.max(this.ctx.currentTime, this.endTime);
      source.start(at);
      this.endTime = at + bytes.length / rateHz;
      this.sources.add(source);
      source.onended = () => { this.sources.delete(source); this.restSoon(); };
    },
    // A running audio context costs the tab about a percent of a core even
    // when silent, so it rests a while after the last clip.
    restSoon() {
      clearTimeout(this.restTimer);
      this.restTimer = setTimeout(() => {
        if (this.sources.size === 0 && this.ctx.state === 'running') this.ctx.suspend();
      }, 2000);
    },
    stop() {
      for (const source of this.sources) source.stop();
      this.sources.clear();
      this.endTime = 0;
      if (this.ctx) this.restSoon();
    },
    volume(left, right) { this.levels = [left, right]; this.apply(); },
  };

  const gesture = () => audio.start();

  // The game's time stands still while the tab is hidden, and after the
  // Pause button (or key) until the next key, tap or click, which is not the
  // game's. The game waits in the host (src/host/web) meanwhile.
  const pause = { button: false, hidden: document.hidden };
  const isPaused = () => pause.button || pause.hidden;
  const pauseButton = document.getElementById('pause');
  const pauseNote = document.getElementById('paused');
  let wasPaused = false;
  const showPause = () => {
    const on = isPaused();
    pauseButton.setAttribute('aria-pressed', String(pause.button));
    pauseNote.textContent = on ? (pause.button ? words.pausedByButton : words.paused) : '';
    if (on === wasPaused) return;
    wasPaused = on;
    audio.hold(on);
    holdCaption(on);
    // What the hand did meanwhile does not move a carried peg.
    if (!on) pointer.dx = pointer.dy = 0;
    wakeUp();
  };
  const setButtonPause = (on) => { pause.button = on; showPause(); };
  // A key, tap or click that ends the button's pause, taken for that.
  const endedPause = () => {
    if (!pause.button) return false;
    setButtonPause(false);
    return true;
  };
  pauseButton.addEventListener('click', () => setButtonPause(!pause.button));
  document.addEventListener('visibilitychange', () => { pause.hidden = document.hidden; showPause(); });
  showPause();  // a tab opened in the background starts paused

  document.addEventListener('keydown', (e) => {
    gesture();
    if (e.key === 'Enter' && e.altKey) { e.preventDefault(); toggleFullscreen(); return; }
    if (e.key === 'Pause') { e.preventDefault(); setButtonPause(!pause.button); return; }
    // Enter and Space on the focused Pause button are its own click.
    if (e.target === pauseButton && (e.key === 'Enter' || e.key === ' ')) return;
    if (endedPause()) { e.preventDefault(); return; }
    const key = keyOf(e);
    if (key < 0) return;
    // Ctrl+letter still reaches the browser's own shortcuts.
    if (!e.ctrlKey) e.preventDefault();
    keys.push(key);
    wakeUp();
  });

  const buttonBit = (e) => (e.button === 0 ? 1 : e.button === 2 ? 2 : 0);
  stage.addEventListener('mousedown', (e) => {
    gesture();
    touching = false;
    e.preventDefault();
    if (wantLock && !locked()) requestLock();
    if (endedPause()) return;
    const bit = buttonBit(e);
    if (!bit) return;
    buttons |= bit;
    buttonChanges.push(buttons);
    wakeUp();
  });
  window.addEventListener('mouseup', (e) => {
    const bit = buttonBit(e);
    if (!bit || !(buttons & bit)) return;
    buttons &= ~bit;
    buttonChanges.push(buttons);
    wakeUp();
  });
  stage.addEventListener('contextmenu', (e) => e.preventDefault());
  window.addEventListener('mousemove', (e) => {
    const rect = screen.getBoundingClientRect();
    if (rect.width <= 0 || rect.height <= 0) return;
    if (locked()) {
      pointer.dx += e.movementX * W / rect.width;
      pointer.dy += e.movementY * H / rect.height;
    } else {
      pointer.x = (e.clientX - rect.left) * W / rect.width;
      pointer.y = (e.clientY - rect.top) * H / rect.height;
      const over = pointer.x >= 0 && pointer.x < W && pointer.y >= 0 && pointer.y < H;
      if (over !== pointer.over) pointer.crossed = true;
      pointer.over = over;
    }
    pointer.moved = true;
    wakeUp();
  });
  document.documentElement.addEventListener('mouseleave', () => {
    if (locked() || !pointer.over) return;
    pointer.over = false;
    pointer.crossed = true;
  });
  document.addEventListener('pointerlockchange', showLockState);

  // Whole-number scales, as on the desktop, where one fills nearly all the
  // room, with sharp pixels; the exact fit, smoothed, otherwise.
  const layout = () => {
    const full = document.fullscreenElement === stage;
    const availW = full ? window.innerWidth : room.clientWidth, availH = full ? window.innerHeight : room.clientHeight;
    const fit = Math.max(0.1, Math.min(availW / W, availH / H));
    const sharp = Math.floor(fit) >= 1 && Math.floor(fit) / fit >= 0.875;
    const scale = sharp ? Math.floor(fit) : fit;
    const w = Math.floor(W * scale), h = Math.floor(H * scale);
    stage.classList.toggle('smooth', !sharp);
    stage.style.width = full ? '' : w + 'px';
    stage.style.height = full ? '' : h + 'px';
    const left = full ? Math.floor((window.innerWidth - w) / 2) : 0;
    const offsetTop = full ? Math.floor((window.innerHeight - h) / 2) : 0;
    for (const c of [screen, arrowLayer]) {
      c.style.width = w + 'px';
      c.style.height = h + 'px';
      c.style.left = left + 'px';
      c.style.top = offsetTop + 'px';
    }
  };
  const toggleFullscreen = () => {
    if (document.fullscreenElement) document.exitFullscreen();
    else stage.requestFullscreen().catch(() => {});
  };
  window.addEventListener('resize', layout);
  // The bar's own size changes with its notices and buttons.
  if (window.ResizeObserver) new ResizeObserver(layout).observe(room);
  helpButton.addEventListener('click', () => {
    help.hidden = !help.hidden;
    helpButton.setAttribute('aria-expanded', String(!help.hidden));
  });
  help.addEventListener('click', () => { help.hidden = true; helpButton.setAttribute('aria-expanded', 'false'); });

  // Fingers on the picture. A tap is the left button where the finger is;
  // while the game holds the pointer (a peg carried) the finger's sideways
  // motion carries it and a tap is the right button; a tap of two fingers is
  // the right button anywhere. Where the game shows no arrow (the name
  // entry) the finger's motion moves the game's hidden pointer and a tap
  // picks without moving it.
  const tapTravelPx = 8;
  const finger = { id: null, x: 0, y: 0, x0: 0, y0: 0, travel: 0, fingers: 0, mode: 'point' };
  const canvasScale = () => {
    const rect = screen.getBoundingClientRect();
    return { rect, sx: W / rect.width, sy: H / rect.height };
  };
  const tapButton = (bit) => {
    buttons |= bit;
    buttonChanges.push(buttons);
    buttons &= ~bit;
    buttonChanges.push(buttons);
    wakeUp();
  };
  const pointTo = (t) => {
    const { rect, sx, sy } = canvasScale();
    pointer.x = (t.clientX - rect.left) * sx;
    pointer.y = (t.clientY - rect.top) * sy;
    pointer.moved = true;
  };
  stage.addEventListener('touchstart', (e) => {
    e.preventDefault();
    touching = true;
    showLockState();
    finger.fingers = Math.max(finger.fingers, e.touches.length);
    if (finger.id !== null) return;
    const t = e.changedTouches[0];
    Object.assign(finger, { id: t.identifier, x: t.clientX, y: t.clientY, x0: t.clientX, y0: t.clientY, travel: 0 });
    finger.mode = wantLock ? 'carry' : stats.arrowVisible ? 'point' : 'nudge';
    if (finger.mode === 'point' && !locked()) {
      // A finger is a pointer of its own, wherever the game's stood before.
      pointTo(t);
      pointer.over = pointer.crossed = true;
    }
    wakeUp();
  }, { passive: false });
  stage.addEventListener('touchmove', (e) => {
    e.preventDefault();
    const t = Array.from(e.changedTouches).find((c) => c.identifier === finger.id);
    if (!t) return;
    const dx = t.clientX - finger.x, dy = t.clientY - finger.y;
    finger.x = t.clientX;
    finger.y = t.clientY;
    finger.travel = Math.max(finger.travel, Math.hypot(t.clientX - finger.x0, t.clientY - finger.y0));
    if (finger.fingers > 1) return;
    const { sx, sy } = canvasScale();
    const mx = dx * sx, my = finger.mode === 'carry' ? 0 : dy * sy;
    if (locked()) {
      pointer.dx += mx;
      pointer.dy += my;
    } else if (finger.mode === 'point') {
      pointTo(t);
    } else {
      pointer.x += mx;
      pointer.y += my;
    }
    pointer.moved = true;
    wakeUp();
  }, { passive: false });
  const fingerUp = (e, cancelled) => {
    e.preventDefault();
    if (e.touches.length > 0) return;
    if (!cancelled && finger.travel < tapTravelPx && !endedPause()) {
      gesture();
      // As the game stands when the finger leaves the glass, and there, though
      // the game put its pointer elsewhere meanwhile.
      const right = finger.fingers > 1 || wantLock;
      if (!right && stats.arrowVisible && !locked()) {
        pointTo({ clientX: finger.x, clientY: finger.y });
        pointer.over = pointer.crossed = true;
      }
      tapButton(right ? 2 : 1);
    }
    finger.id = null;
    finger.fingers = 0;
  };
  stage.addEventListener('touchend', (e) => fingerUp(e, false), { passive: false });
  stage.addEventListener('touchcancel', (e) => fingerUp(e, true), { passive: false });

  // On a touch screen the keys the game asks for, as buttons.
  const keyButtons = document.getElementById('keys');
  keyButtons.hidden = !(navigator.maxTouchPoints > 0 || window.matchMedia('(pointer: coarse)').matches);
  for (const button of keyButtons.querySelectorAll('button')) {
    button.addEventListener('click', () => {
      gesture();
      if (endedPause()) return;
      keys.push(Number(button.dataset.key));
      wakeUp();
    });
  }
  document.addEventListener('fullscreenchange', layout);
  document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);
  const muteButton = document.getElementById('mute');
  muteButton.addEventListener('click', () => {
    audio.muted = !audio.muted;
    muteButton.setAttribute('aria-pressed', String(audio.muted));
    muteButton.textContent = audio.muted ? words.unmute : words.mute;
    audio.apply();
  });
  // F12 belongs to the browser: a button saves the picture as it stands.
  let pictures = 0;
  document.getElementById('picture').addEventListener('click', () => {
    screen.toBlob((blob) => {
      if (!blob) return;
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = `zwirbelix-${String(++pictures).padStart(3, '0')}.png`;
      document.body.append(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    }, 'image/png');
  });
  layout();

  // B outline, W fill; the hot spot is the tip, the top-left pixel.
  const arrow = [
    'B..........', 'BB.........', 'BWB........', 'BWWB.......', 'BWWWB......', 'BWWWWB.....',
    'BWWWWWB....', 'BWWWWWWB...', 'BWWWWWWWB..', 'BWWWWWWWWB.', 'BWWWWWBBBBB', 'BWWBWWB....',
    'BWB.BWWB...', 'BB..BWWB...', 'B....BWWB..', '.....BWWB..', '......BWWB.', '.......BB..',
  ];
  const cssColour = (rgba) => `rgb(${rgba & 255},${(rgba >>> 8) & 255},${(rgba >>> 16) & 255})`;

  // The score file is kept in IndexedDB, one record for it in the layout
  // Emscripten's IDBFS gave it (database /zw, store FILE_DATA, the path as
  // the key), so that a table kept by earlier builds of the page is read.
  // The page keeps it itself so that a store that fails (a full quota, a
  // refused database) ends in an error it sees, never in a wait without end.
  const scoreFolder = '/zw', scoreFile = '/zw/quorz.dat';
  const database = { name: '/zw', version: 21, store: 'FILE_DATA' };
  const storeRequest = (request) => new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
  let opened = null;
  const openDatabase = () => (opened ??= new Promise((resolve, reject) => {
    const request = indexedDB.open(database.name, database.version);
    request.onupgradeneeded = () => {
      const store = request.result.objectStoreNames.contains(database.store)
        ? request.transaction.objectStore(database.store) : request.result.createObjectStore(database.store);
      if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', { unique: false });
    };
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  }));
  // One transaction: a tab closed during it keeps the old table or the new one.
  const transact = async (mode, body) => {
    const t = (await openDatabase()).transaction(database.store, mode);
    const result = body(t.objectStore(database.store));
    // An abort rejects both; the transaction's error is the one reported.
    if (result instanceof Promise) result.catch(() => {});
    await new Promise((resolve, reject) => {
      t.oncomplete = resolve;
      t.onabort = () => reject(t.error ?? new Error('the transaction was aborted'));
    });
    return result;
  };

  // Said once, on the page, and kept there: the first frame clears only "Loading".
  let notice = '';
  // The last line the game told the player (something outside the game that
  // went wrong and was got round); it stands after the lasting notice, and
  // the next one takes its place.
  let toldLine = '';
  const showNotices = () => {
    status.textContent = [notice, toldLine].filter((text) => text !== '').join(' ');
    layout();  // the header may have grown
  };
  const tell = (text) => {
    if (notice) return;
    notice = text;
    showNotices();
  };
  const told = (text) => {
    console.warn(`zwirbelix: ${text}`);
    toldLine = text;
    showNotices();
  };
  const noScoresKept = () => tell(words.noScores);

  let syncs = Promise.resolve();
  const persist = (FS) => {
    let contents;
    try {
      contents = FS.readFile(scoreFile);
    } catch (error) {
      return;  // renamed elsewhere: not the score file
    }
    const record = { timestamp: new Date(), mode: FS.stat(scoreFile).mode, contents };
    syncs = syncs.then(() => transact('readwrite', (store) => store.put(record, scoreFile))).then(
      () => { ++stats.synced; },
      (error) => { console.error('zwirbelix: scores not kept:', error); storeFailed = true; noScoresKept(); });
  };

  // A stored record that is a score file, not a folder or an empty shell.
  const usable = (entry, FS) => entry && FS.isFile(entry.mode) && entry.contents instanceof Uint8Array;
  let storeFailed = false;

  // Tabs of one address share the stored table. Around a save each takes the
  // one lock they all honour, brings its copy up to date from the store so
  // that the game ranks into the table as it is now, and lets go only once
  // the new table is stored: the last save no longer wipes out the others.
  // Without Web Locks, or with a store that failed, the save goes on alone.
  // A lock that another tab keeps longer than waitMs (a tab stuck, or any
  // page of this address that takes it and never lets go) is not waited for:
  // the save brings the copy up to date and stores it without the lock, and
  // the result is true so that the game can say so.
  let releaseShared = null;
  const beginSharedUpdate = async (FS, waitMs) => {
    if (!navigator.locks || storeFailed) return false;
    const outcome = await new Promise((settle) => {
      const giveUp = new AbortController();
      let gaveUp = false;
      const timer = setTimeout(() => { gaveUp = true; giveUp.abort(); settle('waited out'); }, waitMs);
      navigator.locks.request('zwirbelix:quorz.dat', { mode: 'exclusive', signal: giveUp.signal }, () => {
        // Granted after all, once the save went on without it: let go at once.
        if (gaveUp) return undefined;
        clearTimeout(timer);
        return new Promise((release) => { releaseShared = release; settle('held'); });
      }).catch(() => { clearTimeout(timer); settle(gaveUp ? 'waited out' : 'refused'); });
    });
    await syncs;
    if (outcome === 'refused' || storeFailed) return false;
    try {
      const entry = await transact('readonly', (store) => storeRequest(store.get(scoreFile)));
      if (usable(entry, FS)) FS.writeFile(scoreFile, entry.contents);
    } catch (error) {
      console.error('zwirbelix: the stored scores cannot be read again:', error);
    }
    return outcome === 'waited out';
  };
  const endSharedUpdate = async () => {
    await syncs;
    if (releaseShared) releaseShared();
    releaseShared = null;
  };

  // Before the game starts: the stored table into the game's folder. A stored
  // copy that is no score file at all (a folder, a record without contents)
  // is left out, so the game makes a new table as it does with a bad file,
  // and its first save replaces the broken copy.
  const loadScores = async (FS) => {
    FS.mkdir(scoreFolder);
    let entry;
    try {
      entry = await transact('readonly', (store) => storeRequest(store.get(scoreFile)));
    } catch (error) {
      console.error('zwirbelix: the browser keeps no scores here:', error);
      storeFailed = true;
      noScoresKept();
      return;
    }
    if (entry === undefined) return;
    if (usable(entry, FS)) {
      FS.writeFile(scoreFile, entry.contents);
    } else {
      console.warn('zwirbelix: the stored score table is broken; a new one replaces it');
    }
  };

  return {
    stats,
    audio,
    paused: isPaused,
    takeKey: () => (keys.length ? keys.shift() : -1),
    takeButtons: () => (buttonChanges.length ? buttonChanges.shift() : -1),
    takePointer() {
      const p = { ...pointer, locked: locked() };
      pointer.moved = pointer.crossed = false;
      pointer.dx = pointer.dy = 0;
      return p;
    },
    firstFrame: () => firstFrame,
    confinePointer(confined) {
      wantLock = confined;
      stats.confined = confined;
      pointer.dx = pointer.dy = 0;
      if (confined) requestLock();
      else if (locked()) document.exitPointerLock();
      showLockState();
    },
    present(rgba) {
      frame.data.set(rgba);
      screenCtx.putImageData(frame, 0, 0);
      ++stats.frames;
      if (stats.firstFrameMs === null) {
        stats.firstFrameMs = performance.now();
        if (testing) firstFrame = new Uint8ClampedArray(rgba);
        showNotices();
      }
    },
    drawArrow(visible, x, y, outline, fill) {
      arrowCtx.clearRect(0, 0, W, H);
      Object.assign(stats, { arrowVisible: visible, arrowX: x, arrowY: y });
      if (!visible) return;
      const colours = { B: cssColour(outline), W: cssColour(fill) };
      arrow.forEach((row, j) => {
        for (let i = 0; i < row.length; ++i) {
          if (row[i] === '.') continue;
          arrowCtx.fillStyle = colours[row[i]];
          arrowCtx.fillRect(x + i, y + j, 1, 1);
        }
      });
    },
    // Until the deadline or the player's next input, whichever comes first.
    idle: (ms) => new Promise((resolve) => {
      const done = () => { clearTimeout(timer); wake = null; resolve(); };
      const timer = setTimeout(done, ms);
      wake = done;
    }),
    async keepScores(FS) {
      await loadScores(FS);
      const rename = FS.rename;
      FS.rename = function (from, to) {
        const result = rename.apply(this, arguments);
        ++stats.saves;
        persist(FS);
        return result;
      };
    },
    synced: () => syncs,
    beginSharedUpdate,
    caption,
    told,
    buildHelp,
    endSharedUpdate,
    programEnded(code) {
      stats.ended = code;
      if (locked()) document.exitPointerLock();
      arrowCtx.clearRect(0, 0, W, H);
      status.textContent = words.ended;
    },
  };
})();

// Once loaded, the page plays without a network (web/sw.js keeps its files).
if ('serviceWorker' in navigator) {
  navigator.serviceWorker.register('sw.js').catch((error) => console.warn('zwirbelix: no offline copy:', error));
}

var Module = {
  arguments: (() => {
    const params = new URLSearchParams(location.search);
    const args = [];
    if (params.has('start')) args.push('--start', params.get('start'));
    if (params.has('date')) args.push('--date', params.get('date'));
    return args;
  })(),
  onRuntimeInitialized: () => Zw.buildHelp(Module.UTF8ToString(Module._zwHelpText(/^de\b/i.test(navigator.language || '') ? 1 : 0))),
  print: (text) => console.log(text),
  printErr: (text) => console.error(text),
};
