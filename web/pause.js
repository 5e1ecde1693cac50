// The game's time stands still while the tab is hidden, and after the
// Pause button (or key) until the next key, tap or click, which is not the
// game's. The game waits in the host (src/host/web) meanwhile.
import { words } from './page.js';
import { audio } from './audio.js';
import { holdCaption } from './captions.js';
import { pointer, wakeUp } from './input.js';

const pause = { button: false, hidden: document.hidden };
export const isPaused = () => pause.button || pause.hidden;
export const pauseButton = document.getElementById('pause');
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
  // The game's wait ends here, as it begins a pause or goes on from one.
  wakeUp();
};
export const setButtonPause = (on) => { pause.button = on; showPause(); };
export const toggleButtonPause = () => setButtonPause(!pause.button);
// A key, tap or click that ends the button's pause, taken for that.
export const endedPause = () => {
  if (!pause.button) return false;
  setButtonPause(false);
  return true;
};
pauseButton.addEventListener('click', toggleButtonPause);
document.addEventListener('visibilitychange', () => { pause.hidden = document.hidden; showPause(); });
showPause();  // a tab opened in the background starts paused
