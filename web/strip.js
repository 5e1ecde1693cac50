// On a touch screen, a strip of large targets in the room the picture leaves:
// the tray's seven colours, the current row's four columns, Check and Give
// up. A colour then a column places a peg; the program makes each tap the
// pointer's motions and clicks a mouse would (its direct moves), so the game
// plays as ever. The checked row's squares are said in words. A tap on a
// picture that waits for a key (the title, the score board) is that key.
import { german, stats } from './page.js';
import { gesture } from './audio.js';
import { pushKey, wakeUp } from './input.js';
import { endedPause } from './pause.js';
import { layout, screen } from './screen.js';

export const touchScreen = navigator.maxTouchPoints > 0 || window.matchMedia('(pointer: coarse)').matches;

const words = german ? {
  strip: 'Spielzüge', colour: 'Farbe', column: 'Spalte', check: 'Prüfen', giveUp: 'Aufgeben',
  erase: 'Löschen', done: 'Fertig', row: 'Reihe', space: 'Leerzeichen',
  numbers: ['keine', 'eine', 'zwei', 'drei', 'vier'],
  result: (row, c, p) => `Reihe ${row}: ${c === 1 ? 'eine Farbe' : `${words.numbers[c]} Farben`}, ` +
    `${p === 0 ? 'keine' : words.numbers[p]} am richtigen Platz`,
  pickFirst: 'Erst eine Farbe, dann eine Spalte.', columnFirst: 'Jetzt eine Spalte.',
} : {
  strip: 'Moves', colour: 'Colour', column: 'Column', check: 'Check', giveUp: 'Give up',
  erase: 'Delete', done: 'Done', row: 'Row', space: 'Space',
  numbers: ['no', 'one', 'two', 'three', 'four'],
  result: (row, c, p) => `Row ${row}: ${words.numbers[c]} colour${c === 1 ? '' : 's'}, ` +
    `${p === 0 ? 'none' : words.numbers[p]} in ${p > 1 ? 'their places' : 'its place'}`,
  pickFirst: 'First a colour, then a column.', columnFirst: 'Now a column.',
};

// What the program last said the player can do (platform/play_view.h).
let view = { screen: 'other', row: 0, carried: 0, rowFull: false, rowColours: [0, 0, 0, 0], symbols: false };
// The colour tapped last.
let chosen = 0;
// The row whose Check was tapped, until its squares are said.
let checking = 0;

const strip = document.createElement('section');
strip.id = 'strip';
strip.setAttribute('aria-label', words.strip);
strip.hidden = true;
const group = (name) => {
  const div = document.createElement('div');
  div.className = name;
  strip.append(div);
  return div;
};
const button = (parent, label, onTap) => {
  const b = document.createElement('button');
  b.type = 'button';
  b.setAttribute('aria-label', label);
  const act = () => {
    gesture();
    if (endedPause()) return;
    ++stats.stripTaps;
    onTap();
  };
  // A finger's tap is taken at once, and the browser makes no mouse of it
  // (its motion would carry the game's pointer off to the strip).
  b.addEventListener('touchend', (e) => {
    if (e.cancelable) e.preventDefault();
    const t = e.changedTouches[0], r = b.getBoundingClientRect();
    if (t && t.clientX >= r.left && t.clientX < r.right && t.clientY >= r.top && t.clientY < r.bottom) act();
  });
  b.addEventListener('click', act);
  parent.append(b);
  return b;
};
const swatch = (b) => {
  const c = document.createElement('canvas');
  c.width = c.height = 29;
  b.append(c);
  return c.getContext('2d', { willReadFrequently: true });
};
// A move the program takes wakes the game's idle, which it makes at its next look.
let kindBuffer = 0;
export const move = (kind, value = 0) => {
  const m = window.Module;
  if (!m._zwDirectMove) return false;
  if (!kindBuffer) kindBuffer = m._malloc(32);
  m.stringToUTF8(kind, kindBuffer, 32);
  const taken = m._zwDirectMove(kindBuffer, value) === 1;
  if (taken) wakeUp();
  return taken;
};

const colourRow = group('colours');
const colourButtons = [], colourSwatches = [];
for (let c = 1; c <= 7; ++c) {
  const b = button(colourRow, `${words.colour} ${c}`, () => {
    // Taken as the game will stand once the moves asked for are made; a peg
    // still in hand goes to a column first.
    if (move('pickColour', c)) chosen = c;
    else if (view.screen === 'carrying') say(words.columnFirst);
    show();
  });
  colourButtons.push(b);
  colourSwatches.push(swatch(b));
}
const columnRow = group('columns');
const columnButtons = [], columnSwatches = [];
for (let k = 1; k <= 4; ++k) {
  const b = button(columnRow, `${words.column} ${k}`, () => {
    if (!chosen) { say(words.pickFirst); return; }
    if (move('carryTo', k)) move('drop');
    chosen = 0;
    show();
  });
  b.append(document.createElement('span'));
  b.lastChild.textContent = String(k);
  columnButtons.push(b);
  columnSwatches.push(swatch(b));
}
// Check and Give up on the board; at the name entry the same two places take
// the last letter back and finish the name.
const actions = group('actions');
const firstAction = button(actions, words.check, () => {
  if (view.screen === 'nameEntry') move('deleteLetter');
  else if (move('checkRow')) checking = view.row;
});
const secondAction = button(actions, words.giveUp, () => move(view.screen === 'nameEntry' ? 'finishName' : 'giveUp'));
// At the name entry the letters take the colours' and columns' room, each a
// finger's size; the strip keeps its size, so the picture stays where it is.
const letterGrid = group('letters');
letterGrid.hidden = true;
for (const sign of 'ABCDEFGHIJKLMNOPQRSTUVWXYZ ') {
  const b = button(letterGrid, sign === ' ' ? words.space : sign, () => move('pickLetter', sign.charCodeAt(0)));
  b.textContent = sign === ' ' ? '␣' : sign;
}
const said = document.createElement('p');
said.id = 'said';
said.setAttribute('aria-live', 'polite');
strip.append(said);
const say = (text) => { said.textContent = text; };

// The tray's pegs as the picture shows them, symbols and all.
let swatchTimer = null;
const copySwatches = () => {
  swatchTimer = null;
  let blank = true;
  for (let c = 1; c <= 7; ++c) {
    const p = window.Module._zwTrayPoint(c);
    if (p < 0) return;
    const ctx = colourSwatches[c - 1];
    ctx.clearRect(0, 0, 29, 29);
    ctx.drawImage(screen, Math.floor(p / 1000) - 14, p % 1000 - 14, 29, 29, 0, 0, 29, 29);
    if (blank) blank = ctx.getImageData(0, 0, 29, 29).data.every((v, i) => i % 4 === 3 || v === 0);
  }
  // The frame with the tray has not been presented yet: again soon.
  if (blank) swatchTimer = setTimeout(copySwatches, 100);
  showPlaced();
};
// The current row's pegs, however they came there: the strip, a tap on the picture, a key.
const showPlaced = () => {
  view.rowColours.forEach((c, k) => {
    const ctx = columnSwatches[k];
    ctx.clearRect(0, 0, 29, 29);
    if (c) ctx.drawImage(colourSwatches[c - 1].canvas, 0, 0);
  });
};

const onBoard = () => view.screen === 'board' || view.screen === 'carrying';
// The targets keep their places whatever the screen, so that the picture never moves.
const show = () => {
  const board = onBoard(), naming = view.screen === 'nameEntry';
  if (naming !== !letterGrid.hidden) {
    strip.style.height = naming ? `${strip.getBoundingClientRect().height}px` : '';
    strip.classList.toggle('naming', naming);
    letterGrid.hidden = !naming;
  }
  for (const b of [...colourButtons, ...columnButtons]) b.classList.toggle('idle', !board);
  for (const b of [firstAction, secondAction]) b.classList.toggle('idle', !board && !naming);
  for (const [b, text] of [[firstAction, naming ? words.erase : words.check],
    [secondAction, naming ? words.done : words.giveUp]]) {
    b.textContent = text;
    b.setAttribute('aria-label', text);
  }
  colourButtons.forEach((b, i) => b.setAttribute('aria-pressed', String(chosen === i + 1)));
  columnButtons.forEach((b, i) => b.classList.toggle('over', view.carried === i + 1));
  firstAction.classList.toggle('ready', board && view.rowFull);
  showPlaced();
};

export const shownView = () => view;

// The program's word on each change; the squares are said once the checked row is done.
export const playView = (next) => {
  const before = view;
  view = next;
  stats.playScreen = view.screen;
  stats.playLetter = view.letterUnder;
  if (checking && (view.row !== checking || !onBoard())) {
    const score = window.Module._zwRowScore(checking);
    if (score >= 0) say(words.result(checking, Math.floor(score / 10), score % 10));
    checking = 0;
  }
  if (view.row !== before.row) chosen = 0;
  if (view.screen === 'carrying' && before.screen !== 'carrying' && !chosen) chosen = -1;
  if (view.screen === 'board' && before.screen === 'carrying' && chosen === -1) chosen = 0;
  if (onBoard() && !swatchTimer && (!(before.screen === 'board' || before.screen === 'carrying') ||
    view.symbols !== before.symbols)) {
    // Once the frame that shows it has been presented.
    swatchTimer = setTimeout(copySwatches, 50);
  }
  show();
};

// A tap on a picture where the game shows no arrow and waits for a key.
let keyTap = false;
const waitsForKey = () => view.screen === 'other' && !stats.arrowVisible;
const room = document.getElementById('room');
room.addEventListener('touchstart', (e) => {
  keyTap = touchScreen && waitsForKey() && e.touches.length === 1;
  if (!keyTap) return;
  // The picture's own finger handling stays out of it.
  e.stopPropagation();
  e.preventDefault();
}, { capture: true, passive: false });
for (const type of ['touchmove', 'touchend', 'touchcancel']) {
  room.addEventListener(type, (e) => {
    if (!keyTap) return;
    e.stopPropagation();
    e.preventDefault();
    if (type === 'touchmove') return;
    keyTap = false;
    gesture();
    if (type === 'touchend' && !endedPause()) pushKey(32);
  }, { capture: true, passive: false });
}

if (touchScreen) {
  document.documentElement.classList.add('touch');
  stats.stripTaps = 0;
  strip.hidden = false;
  // The keys the game asks for stand with the other targets.
  strip.prepend(document.getElementById('keys'));
  document.getElementById('room').after(strip);
  show();
  layout();
}
