// The page's half of the browser host (src/host/web): wires the page's parts
// into the global Zw the program calls, and the Module the program's script
// (loaded after this one) reads.
import { german, stats } from './page.js';
import { audio } from './audio.js';
import { idle, keyPlay, takeButtons, takeKey, takePlayKey, takePointer } from './input.js';
import { caption } from './captions.js';
import { isPaused, toggleButtonPause } from './pause.js';
import { clearArrow, drawArrow, layout, present, setArrowRows, shownFirst } from './screen.js';
import { buildHelp, showEnded, showNotices, told } from './bar.js';
import { setKeyTable } from './keys.js';
import { confinePointer, letGo, locked } from './pointer.js';
import './touch.js';
import { playView } from './strip.js';
import { printed, shareHooks } from './share.js';
import { beginSharedUpdate, endSharedUpdate, keepScores, synced } from './storage.js';

layout();

window.Zw = {
  stats,
  audio,
  paused: isPaused,
  takeKey,
  takeButtons,
  takePointer: () => takePointer(locked()),
  keyboardPlay: () => keyPlay.on,
  takePlayKey,
  togglePause: toggleButtonPause,
  firstFrame: shownFirst,
  confinePointer,
  present(rgba) {
    if (present(rgba)) showNotices();
  },
  drawArrow,
  playView,
  idle,
  keepScores,
  synced,
  beginSharedUpdate,
  caption,
  told,
  buildHelp,
  endSharedUpdate,
  programEnded(code) {
    stats.ended = code;
    letGo();
    clearArrow();
    showEnded();
  },
  ...shareHooks,
};

// Once loaded, the page plays without a network (sw.js keeps its files).
if ('serviceWorker' in navigator) {
  navigator.serviceWorker.register('sw.js').catch((error) => console.warn('zwirbelix: no offline copy:', error));
}

// What the page takes from the program before the game starts: the help's
// words, the arrow's rows and the keys' codes.
const text = (pointer) => window.Module.UTF8ToString(pointer);
window.Module = {
  arguments: (() => {
    const params = new URLSearchParams(location.search);
    const args = [];
    if (params.has('start')) args.push('--start', params.get('start'));
    if (params.has('date')) args.push('--date', params.get('date'));
    if (params.get('daily') === '1') args.push('--daily', '1');
    return args;
  })(),
  onRuntimeInitialized: () => {
    buildHelp(text(window.Module._zwHelpText(german ? 1 : 0)));
    setArrowRows(text(window.Module._zwArrowRows()));
    setKeyTable(text(window.Module._zwPageKeys()));
  },
  print: (text) => {
    console.log(text);
    printed(text);
  },
  printErr: (text) => console.error(text),
};
