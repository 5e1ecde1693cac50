// The picture's controls are small on a phone (the tray's pegs about 16 CSS
// pixels, the check buttons 13): a finger's tap that falls a little beside
// one takes it, and a finger dragged over the board's columns brings the
// carried peg to the column under it. Where the controls lie comes from the
// program with what the player can do (host/shell/play_targets.h); each is
// taken by the program's direct moves, so the game sees a mouse's moves.
import { W } from './page.js';
import { screen } from './screen.js';
import { move, shownView } from './strip.js';

// As far as a finger's tap lands from what the player meant, on the screen as shown.
export const snapRadiusCss = 24;

// "name value left top right bottom" a line, in canvas pixels, edges included.
let parsedText = null, parsed = [];
const targets = () => {
  const text = shownView().targets ?? '';
  if (text !== parsedText) {
    parsedText = text;
    parsed = text.split('\n').filter((line) => line !== '').map((line) => {
      const [name, ...n] = line.split(' ');
      const [value, left, top, right, bottom] = n.map(Number);
      return { name, value, left, top, right, bottom };
    });
  }
  return parsed;
};
// A box in CSS pixels of the page, its far edges at the end of their pixels.
const shownBox = (t) => {
  const rect = screen.getBoundingClientRect(), s = rect.width / W;
  return { left: rect.left + t.left * s, top: rect.top + t.top * s,
    right: rect.left + (t.right + 1) * s, bottom: rect.top + (t.bottom + 1) * s };
};

// The control nearest the point (by its box), if one is within the radius.
export const targetNear = (x, y) => {
  let best = null, bestDistance = Infinity;
  for (const t of targets()) {
    const b = shownBox(t);
    const d = Math.hypot(Math.max(b.left - x, 0, x - b.right), Math.max(b.top - y, 0, y - b.bottom));
    if (d < bestDistance) { best = t; bestDistance = d; }
  }
  return bestDistance <= snapRadiusCss ? best : null;
};

// False when the game does not take it now (a check with the row not full):
// the tap is then what it always was.
export const takeTarget = (t) => {
  if (t.name === 'hole') return move('carryTo', t.value) && move('drop');
  return move(t.name, t.value);
};

// While a peg is carried: whether x lies over the board's columns, between
// the first hole's left edge and the last one's right.
export const overColumns = (x) => {
  const holes = targets().filter((t) => t.name === 'hole').map(shownBox);
  return holes.length === 4 && x >= holes[0].left && x < holes[3].right;
};
// The column whose hole's middle lies nearest x, 1 to 4 however far the finger goes.
export const columnUnder = (x) => {
  const holes = targets().filter((t) => t.name === 'hole').map(shownBox);
  let best = 0, bestDistance = Infinity;
  holes.forEach((b, i) => {
    const d = Math.abs(x - (b.left + b.right) / 2);
    if (d < bestDistance) { best = i + 1; bestDistance = d; }
  });
  return best;
};
export const carryTo = (column) => move('carryTo', column);
