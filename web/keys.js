// The keyboard, as the PC's gives it: a character, or 0 and a scan code
// (the codes come from the program), and on a touch screen the keys the
// game asks for, as buttons.
import { words } from './page.js';
import { gesture } from './audio.js';
import { keyPlay, pushKey, pushPlayKey } from './input.js';
import { endedPause, pauseButton, toggleButtonPause } from './pause.js';
import { toggleFullscreen } from './screen.js';
import { helpKey, told } from './bar.js';

// Keys by name whatever the modifiers, and characters outside ASCII, from
// the program's table: one a line, n or c, the key, a tab and the code (a
// character below 256, else 256 and the scan code).
const named = new Map(), characters = new Map();
// Keys pressed while the program is still loading wait for its table, so
// that none is lost: the game reads them once it runs, as it always did.
let early = [];
export const setKeyTable = (text) => {
  for (const line of text.split('\n')) {
    const tab = line.indexOf('\t');
    if (tab < 0) continue;
    (line[0] === 'n' ? named : characters).set(line.slice(1, tab), Number(line.slice(tab + 1)));
  }
  const waiting = early;
  early = null;
  for (const e of waiting) {
    const key = keyOf(e);
    if (key >= 0) pushKey(key);
  }
};

// -1: not a key of the game's keyboard.
const keyOf = (e) => {
  if (named.has(e.key)) return named.get(e.key);
  if (e.ctrlKey && !e.altKey && /^Key[A-Z]$/.test(e.code)) return e.code.charCodeAt(3) - 64;
  if (e.ctrlKey || e.altKey || e.metaKey || e.key.length !== 1) return -1;
  const c = e.key.charCodeAt(0);
  if (c >= 32 && c < 127) return c;
  return characters.get(e.key) ?? -1;
};

// A key as keyboard play knows it (host/shell/key_play.h counts the kinds:
// other, left, right, up, down, space, enter, digit, typed, backspace) and its value.
const playKinds = { ArrowLeft: 1, ArrowRight: 2, ArrowUp: 3, ArrowDown: 4, ' ': 5, Enter: 6, Backspace: 9 };
const playKeyOf = (e) => {
  if (e.key in playKinds) return [playKinds[e.key], 0];
  if (/^[1-9]$/.test(e.key)) return [7, Number(e.key)];
  if (/^[a-zA-Z.+*-]$/.test(e.key)) return [8, e.key.toUpperCase().charCodeAt(0)];
  return [0, 0];
};
const playEntry = (e, down, game) => [...playKeyOf(e), down ? 1 : 0, e.repeat ? 1 : 0, e.shiftKey ? 1 : 0,
  e.ctrlKey || e.altKey || e.metaKey ? 1 : 0, game];
// F6, as on the desktop.
const toggleKeyPlay = () => {
  keyPlay.on = !keyPlay.on;
  told(keyPlay.on ? words.keyPlayOn : words.keyPlayOff);
};

document.addEventListener('keydown', (e) => {
  gesture();
  if (helpKey(e)) {
    // The browser's own shortcuts stay its own.
    if (!e.ctrlKey && !e.metaKey) e.preventDefault();
    return;
  }
  if (e.key === 'Enter' && e.altKey) { e.preventDefault(); toggleFullscreen(); return; }
  if (e.key === 'Pause') { e.preventDefault(); toggleButtonPause(); return; }
  // Enter and Space on the focused Pause button are its own click.
  if (e.target === pauseButton && (e.key === 'Enter' || e.key === ' ')) return;
  if (endedPause()) { e.preventDefault(); return; }
  if (early) {
    // The table is not here yet: what the browser would do with the key is
    // kept from it as it will be once the table is (Ctrl+letter stays the browser's).
    if (!e.ctrlKey && !e.metaKey) e.preventDefault();
    early.push({ key: e.key, code: e.code, ctrlKey: e.ctrlKey, altKey: e.altKey, metaKey: e.metaKey });
    return;
  }
  // With Shift, Ctrl or Alt it is the game's, as on the desktop.
  if (e.key === 'F6' && !e.shiftKey && !e.ctrlKey && !e.altKey && !e.metaKey) {
    e.preventDefault();
    if (!e.repeat) toggleKeyPlay();
    return;
  }
  const key = keyOf(e);
  if (keyPlay.on && (key >= 0 || playKeyOf(e)[0] !== 0)) {
    if (!e.ctrlKey) e.preventDefault();
    pushPlayKey(playEntry(e, true, key));
    return;
  }
  if (key < 0) return;
  // Ctrl+letter still reaches the browser's own shortcuts.
  if (!e.ctrlKey) e.preventDefault();
  pushKey(key);
});
// A pointer key let go lets its button go.
document.addEventListener('keyup', (e) => {
  if (keyPlay.on && playKeyOf(e)[0] !== 0) pushPlayKey(playEntry(e, false, -1));
});

const keyButtons = document.getElementById('keys');
keyButtons.hidden = !(navigator.maxTouchPoints > 0 || window.matchMedia('(pointer: coarse)').matches);
for (const button of keyButtons.querySelectorAll('button')) {
  button.addEventListener('click', () => {
    gesture();
    if (endedPause()) return;
    pushKey(Number(button.dataset.key));
  });
}
