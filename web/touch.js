// Fingers on the picture. A tap is the left button where the finger is;
// while the game holds the pointer (a peg carried) the finger's sideways
// motion carries it and a tap is the right button; a tap of two fingers is
// the right button anywhere. Where the game shows no arrow (the name
// entry) the finger's motion moves the game's hidden pointer and a tap
// picks without moving it. A tap near one of the game's controls takes
// that control, and a finger that comes down over the board's columns
// while a peg is carried brings the peg to the column under it (snap.js);
// one beside them slides it as ever.
import { W, H, stats } from './page.js';
import { gesture } from './audio.js';
import { pointer, tapButton, wakeUp } from './input.js';
import { endedPause } from './pause.js';
import { hand, locked, showLockState } from './pointer.js';
import { screen, stage } from './screen.js';
import { carryTo, columnUnder, overColumns, takeTarget, targetNear } from './snap.js';

const tapTravelPx = 8;
const finger = { id: null, x: 0, y: 0, x0: 0, y0: 0, travel: 0, fingers: 0, mode: 'point', column: 0 };
const canvasScale = () => {
  const rect = screen.getBoundingClientRect();
  return { rect, sx: W / rect.width, sy: H / rect.height };
};
const pointTo = (t) => {
  const { rect, sx, sy } = canvasScale();
  pointer.x = (t.clientX - rect.left) * sx;
  pointer.y = (t.clientY - rect.top) * sy;
  pointer.moved = true;
};
stage.addEventListener('touchstart', (e) => {
  e.preventDefault();
  hand.touching = true;
  showLockState();
  finger.fingers = Math.max(finger.fingers, e.touches.length);
  if (finger.id !== null) return;
  const t = e.changedTouches[0];
  Object.assign(finger, { id: t.identifier, x: t.clientX, y: t.clientY, x0: t.clientX, y0: t.clientY, travel: 0 });
  finger.mode = hand.wantLock ? (overColumns(t.clientX) ? 'column' : 'carry') : stats.arrowVisible ? 'point' : 'nudge';
  finger.column = 0;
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
  if (finger.mode === 'column') {
    // Once it is a drag, not a tap's wobble: the column it is over, asked for once.
    const column = finger.travel >= tapTravelPx ? columnUnder(t.clientX) : 0;
    if (column && column !== finger.column && carryTo(column)) finger.column = column;
    return;
  }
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
    const near = finger.fingers > 1 ? null : targetNear(finger.x, finger.y);
    if (near && takeTarget(near)) {
      finger.id = null;
      finger.fingers = 0;
      return;
    }
    // As the game stands when the finger leaves the glass, and there, though
    // the game put its pointer elsewhere meanwhile.
    const right = finger.fingers > 1 || hand.wantLock;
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
