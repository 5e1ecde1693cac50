// The mouse on the picture: its buttons and motion for the game, and the
// pointer lock the page asks for while the game holds the pointer (a peg
// carried).
import { W, H, stats } from './page.js';
import { gesture } from './audio.js';
import { pointer, pressButton, releaseButton, wakeUp } from './input.js';
import { endedPause } from './pause.js';
import { screen, stage } from './screen.js';

const hint = document.getElementById('hint');
// wantLock: the game holds the pointer. touching: the last hand on the
// picture was a finger, and the page asks for no pointer lock then.
export const hand = { wantLock: false, touching: false };

export const locked = () => document.pointerLockElement === stage;
export const showLockState = () => { hint.hidden = !(hand.wantLock && !locked() && !hand.touching); };
const requestLock = () => {
  if (hand.touching) return;
  try {
    const p = stage.requestPointerLock();
    if (p && p.catch) p.catch(() => {});
  } catch (e) { /* refused: the page's pointer, clamped, still serves */ }
};
export const confinePointer = (confined) => {
  hand.wantLock = confined;
  stats.confined = confined;
  pointer.dx = pointer.dy = 0;
  if (confined) requestLock();
  else if (locked()) document.exitPointerLock();
  showLockState();
};
export const letGo = () => { if (locked()) document.exitPointerLock(); };

const buttonBit = (e) => (e.button === 0 ? 1 : e.button === 2 ? 2 : 0);
stage.addEventListener('mousedown', (e) => {
  gesture();
  hand.touching = false;
  e.preventDefault();
  if (hand.wantLock && !locked()) requestLock();
  if (endedPause()) return;
  const bit = buttonBit(e);
  if (bit) pressButton(bit);
});
window.addEventListener('mouseup', (e) => {
  const bit = buttonBit(e);
  if (bit) releaseButton(bit);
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
// The game hears of these on its next look, which they bring on.
document.documentElement.addEventListener('mouseleave', () => {
  if (locked() || !pointer.over) return;
  pointer.over = false;
  pointer.crossed = true;
  wakeUp();
});
document.addEventListener('pointerlockchange', () => {
  showLockState();
  wakeUp();
});
