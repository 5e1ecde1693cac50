// The keyboard, as the PC's gives it: a character, or 0 and a scan code
// (the codes come from the program), and on a touch screen the keys the
// game asks for, as buttons.
import { gesture } from './audio.js';
import { pushKey } from './input.js';
import { endedPause, pauseButton, toggleButtonPause } from './pause.js';
import { toggleFullscreen } from './screen.js';
import { helpKey } from './bar.js';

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
  const key = keyOf(e);
  if (key < 0) return;
  // Ctrl+letter still reaches the browser's own shortcuts.
  if (!e.ctrlKey) e.preventDefault();
  pushKey(key);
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
