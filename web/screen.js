// The canvas presenting: the game's frames on one layer, the pointer's
// arrow (its rows from the program) on another above it, both scaled to fit
// the room or the whole screen.
import { W, H, stats, testing } from './page.js';

export const stage = document.getElementById('stage');
export const screen = document.getElementById('screen');
const arrowLayer = document.getElementById('arrow');
const room = document.getElementById('room');
const screenCtx = screen.getContext('2d');
const arrowCtx = arrowLayer.getContext('2d');
const frame = new ImageData(W, H);
let firstFrame = null;
// The arrow's rows: B outline, W fill, . the picture beneath; the hot spot is the tip.
let arrowRows = [];

export const setArrowRows = (text) => { arrowRows = text.split('\n').filter((row) => row !== ''); };
// The first frame's pixels, kept for tests only.
export const shownFirst = () => firstFrame;

// True for the first frame.
export const present = (rgba) => {
  frame.data.set(rgba);
  screenCtx.putImageData(frame, 0, 0);
  ++stats.frames;
  if (stats.firstFrameMs !== null) return false;
  stats.firstFrameMs = performance.now();
  if (testing) firstFrame = new Uint8ClampedArray(rgba);
  return true;
};

const cssColour = (rgba) => `rgb(${rgba & 255},${(rgba >>> 8) & 255},${(rgba >>> 16) & 255})`;
export const clearArrow = () => arrowCtx.clearRect(0, 0, W, H);
export const drawArrow = (visible, x, y, outline, fill) => {
  clearArrow();
  Object.assign(stats, { arrowVisible: visible, arrowX: x, arrowY: y });
  if (!visible) return;
  const colours = { B: cssColour(outline), W: cssColour(fill) };
  arrowRows.forEach((row, j) => {
    for (let i = 0; i < row.length; ++i) {
      if (row[i] === '.') continue;
      arrowCtx.fillStyle = colours[row[i]];
      arrowCtx.fillRect(x + i, y + j, 1, 1);
    }
  });
};

// Whole-number scales, as on the desktop, where one fills nearly all the
// room, with sharp pixels; the exact fit, smoothed, otherwise.
export const layout = () => {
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
export const toggleFullscreen = () => {
  if (document.fullscreenElement) document.exitFullscreen();
  else stage.requestFullscreen().catch(() => {});
};
window.addEventListener('resize', layout);
// The bar's own size changes with its notices and buttons.
if (window.ResizeObserver) new ResizeObserver(layout).observe(room);
document.addEventListener('fullscreenchange', layout);
