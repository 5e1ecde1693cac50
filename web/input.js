// The player's keys, buttons and motion, kept until the game's next look,
// and the game's idle, which any of them (or a pause's change) ends.
import { W, H } from './page.js';

const keys = [];
const buttonChanges = [];
let buttons = 0;
// Motion while locked; the place (canvas pixels) and whether it is over the
// canvas while not; crossed: it went over the canvas's edge since the game
// last looked.
export const pointer = { moved: false, x: W / 2, y: H / 2, dx: 0, dy: 0, over: false, crossed: false };

// The idle now under way, and whether something came while none was: the
// game may be busy in another wait then, and its next idle ends at once so
// that it looks.
let wake = null;
let cameMeanwhile = false;
export const wakeUp = () => {
  if (wake) wake();
  else cameMeanwhile = true;
};

// Until ms have passed or the player's next input, whichever comes first;
// without a deadline (Infinity) only input ends it, and no timer runs.
const longestTimerMs = 2 ** 31 - 1;  // longer ones fire at once
export const idle = (ms) => new Promise((resolve) => {
  let timer = null;
  const done = () => { clearTimeout(timer); wake = null; resolve(); };
  if (cameMeanwhile) { cameMeanwhile = false; resolve(); return; }
  if (Number.isFinite(ms)) timer = setTimeout(done, Math.min(ms, longestTimerMs));
  wake = done;
});

export const pushKey = (code) => { keys.push(code); wakeUp(); };
export const pressButton = (bit) => {
  buttons |= bit;
  buttonChanges.push(buttons);
  wakeUp();
};
export const releaseButton = (bit) => {
  if (!(buttons & bit)) return;
  buttons &= ~bit;
  buttonChanges.push(buttons);
  wakeUp();
};
// Down and up before the game looks: the game's driver still sees the press.
export const tapButton = (bit) => {
  buttons |= bit;
  buttonChanges.push(buttons);
  buttons &= ~bit;
  buttonChanges.push(buttons);
  wakeUp();
};

// Keyboard play (F6): while it is on, the keys wait here for the program's
// keyboard play, each with the game's key for what it leaves to the game.
export const keyPlay = { on: false, keys: [] };
export const pushPlayKey = (entry) => { keyPlay.keys.push(entry); wakeUp(); };
export const takePlayKey = () => keyPlay.keys.shift() ?? null;

export const takeKey = () => (keys.length ? keys.shift() : -1);
export const takeButtons = () => (buttonChanges.length ? buttonChanges.shift() : -1);
export const takePointer = (locked) => {
  // The game looks at everything here in one go: what came before is seen.
  cameMeanwhile = false;
  const p = { ...pointer, locked };
  pointer.moved = pointer.crossed = false;
  pointer.dx = pointer.dy = 0;
  return p;
};
