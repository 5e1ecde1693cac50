// The bar above the picture: its buttons, the notices it says, and the
// help panel (the desktop's help, from the program, for the hand in use,
// with the page's own controls after it).
import { german, words } from './page.js';
import { audio } from './audio.js';
import { layout, screen, toggleFullscreen } from './screen.js';
import { touchScreen } from './strip.js';
import { keyPlay } from './input.js';

const help = document.getElementById('help');
const helpButton = document.getElementById('help-button');
const status = document.getElementById('status');

// The desktop's help without the desktop's window keys, one paragraph a
// line: its kind (t title, h heading, p text, k the keys' table, c closing)
// and its words; the keys' lines follow a k line as "key<TAB>what".
export const buildHelp = (text) => {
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
// The hand that last came down on the page, a finger or the mouse; the
// help says its controls, or the keys' while keyboard play is on
// (host/shell/help_text.h counts the devices).
const helpDevices = { mouse: 0, keys: 1, touch: 3 };
let hand = touchScreen ? 'touch' : 'mouse';
window.addEventListener('pointerdown', (e) => { hand = e.pointerType === 'touch' ? 'touch' : 'mouse'; },
  { capture: true });
// Beside the bar or below it, never over its buttons.
const bar = document.getElementById('bar');
const placeHelp = () => {
  if (help.hidden) return;
  const b = bar.getBoundingClientRect(), gap = 6;
  const beside = b.width < innerWidth / 2;
  const left = beside ? b.right + gap : gap, top = beside ? gap : b.bottom + gap;
  const room = innerWidth - left - gap, width = Math.min(room, 40 * 14);
  Object.assign(help.style, { left: `${left + (room - width) / 2}px`, top: `${top}px`, transform: 'none',
    width: `${width}px`, maxHeight: `${innerHeight - top - gap}px` });
};
window.addEventListener('resize', placeHelp);
const showHelp = (shown) => {
  if (shown && window.Module?._zwHelpText) {
    // While keyboard play is on its keys, as on the desktop.
    const device = keyPlay.on ? 'keys' : hand;
    buildHelp(window.Module.UTF8ToString(window.Module._zwHelpText(german ? 1 : 0, helpDevices[device])));
  }
  help.hidden = !shown;
  helpButton.setAttribute('aria-expanded', String(shown));
  placeHelp();
};
helpButton.addEventListener('click', () => showHelp(help.hidden));
help.addEventListener('click', () => showHelp(false));
// As on the desktop: F1 opens the help, and the next key closes it and is
// not the game's (a modifier on its way to another key, or a held key's
// repeat, closes nothing). True when the key was the help's.
export const helpKey = (e) => {
  if (!help.hidden) {
    if (!e.repeat && !['Shift', 'Control', 'Alt', 'Meta', 'AltGraph'].includes(e.key)) showHelp(false);
    return true;
  }
  // With Shift, Ctrl or Alt it is the game's, as on the desktop.
  if (e.key !== 'F1' || e.repeat || e.shiftKey || e.ctrlKey || e.altKey || e.metaKey) return false;
  showHelp(true);
  return true;
};

// Said once, on the page, and kept there: the first frame clears only "Loading".
let notice = '';
// The last line the game told the player (something outside the game that
// went wrong and was got round); it stands after the lasting notice, and
// the next one takes its place.
let toldLine = '';
export const showNotices = () => {
  status.textContent = [notice, toldLine].filter((text) => text !== '').join(' ');
  layout();  // the header may have grown
};
const tell = (text) => {
  if (notice) return;
  notice = text;
  showNotices();
};
export const told = (text) => {
  console.warn(`zwirbelix: ${text}`);
  toldLine = text;
  showNotices();
};
export const noScoresKept = () => tell(words.noScores);
export const showEnded = () => { status.textContent = words.ended; };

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
