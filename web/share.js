// Shared games: every game of the visit is recorded by the program; after a
// game its replay goes into a link's fragment (deflated, base64url), which
// opened elsewhere plays the game back. Nothing leaves the browser but the
// link the player hands on. A replay file dropped on the page plays too, and
// the day's code's result is offered with its link.
import { told } from './bar.js';
import { german, stats } from './page.js';

const mark = '#replay=';
// A dropped file waits here across the reload that plays it.
const droppedKey = 'zwirbelix-dropped-replay';
const words = german
  ? { share: 'Dieses Spiel teilen', daily: 'Code des Tages', copied: 'Kopiert', unreadable: 'Der Link trägt kein lesbares Spiel.' }
  : { share: 'Share this game', daily: "Today's code", copied: 'Copied', unreadable: 'The link carries no game that can be read.' };

const shareButton = document.getElementById('share-button');
const dailyButton = document.getElementById('daily-button');
const shared = document.getElementById('shared');
shareButton.textContent = words.share;
dailyButton.textContent = words.daily;

const through = async (bytes, stream) => new Uint8Array(await new Response(new Blob([bytes]).stream().pipeThrough(stream)).arrayBuffer());

const toBase64Url = (bytes) => {
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
};
const fromBase64Url = (text) => {
  const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  return Uint8Array.from(binary, (c) => c.charCodeAt(0));
};

// The link that plays a replay's text back: this page, the replay in its fragment.
export const linkOf = async (text) =>
  `${location.origin}${location.pathname}${mark}${toBase64Url(await through(new TextEncoder().encode(text), new CompressionStream('deflate-raw')))}`;

const textOfFragment = async (hash) => {
  try {
    const code = hash.slice(mark.length).split('&')[0];
    return new TextDecoder().decode(await through(fromBase64Url(code), new DecompressionStream('deflate-raw')));
  } catch {
    told(words.unreadable);
    return '';
  }
};

const replaying = location.hash.startsWith(mark) || sessionStorage.getItem(droppedKey) !== null;
if (replaying) dailyButton.hidden = true;

// Put before the visit's link, the day's result lines, and what the page offers to do with them.
const offer = async (link, result) => {
  stats.sharedLink = link;
  const text = result ? `${result}\n${link}` : link;
  stats.sharedText = text;
  shared.replaceChildren();
  if (result) shared.append(`${result.replace('\n', ' ')} `);
  const a = document.createElement('a');
  a.href = link;
  a.textContent = link.length > 60 ? `${link.slice(0, 57)}…` : link;
  a.target = '_blank';
  shared.append(a);
  shared.hidden = false;
  try {
    if (result && navigator.share) await navigator.share({ text });
    else {
      await navigator.clipboard.writeText(text);
      shared.append(` ${words.copied}`);
    }
  } catch (error) {
    // Refused (no focus, no permission): the link stays on the page to copy by hand.
    console.warn('zwirbelix: the link was not copied:', error);
  }
};

let dailyResult = '';
const recording = () => window.Module.UTF8ToString(window.Module._zwRecordingText());

export const shareHooks = {
  // The replay the program starts with: a dropped file's, or the link's; '' for none.
  async replayText() {
    const dropped = sessionStorage.getItem(droppedKey);
    if (dropped !== null) {
      sessionStorage.removeItem(droppedKey);
      return dropped;
    }
    return location.hash.startsWith(mark) ? textOfFragment(location.hash) : '';
  },
  replayDone() { stats.replayDone = true; },
  gameEnded() {
    stats.gamesEnded = (stats.gamesEnded ?? 0) + 1;
    shareButton.hidden = false;
  },
};

// A day's game prints its result's two lines as the desktop does: the page offers them with the link.
let resultLine = '';
// The link's trial runs play the day's game again and print its result too: those are not the player's.
let trying = false;
export const printed = (line) => {
  if (trying) return;
  if (/^Zwirbelix \d{4}-\d\d-\d\d · /.test(line)) {
    resultLine = line;
  } else if (resultLine) {
    dailyResult = `${resultLine}\n${line}`;
    stats.dailyResult = dailyResult;
    resultLine = '';
    // Not from inside the program's own print: the link's trial runs the program's code again.
    setTimeout(shareGame, 0);
  }
};

// The link's text has its pointer's motion thinned where a headless run
// shows the game cannot tell; the whole recording's link is measured beside it.
const linkText = () => {
  trying = true;
  try {
    return window.Module.UTF8ToString(window.Module._zwLinkText());
  } finally {
    trying = false;
  }
};
const shareGame = async () => {
  const whole = recording();
  const tried = performance.now();
  const text = whole ? linkText() : '';
  stats.linkTrialMs = performance.now() - tried;
  stats.wholeLinkLength = whole ? (await linkOf(whole)).length : 0;
  stats.linkThinned = text !== whole;
  await offer(text ? await linkOf(text) : location.href, dailyResult);
};
shareButton.addEventListener('click', shareGame);

// The day's code: the page again with it asked for (a test's clock kept).
dailyButton.addEventListener('click', () => {
  const params = new URLSearchParams(location.search);
  params.set('daily', '1');
  location.assign(`${location.pathname}?${params}`);
});

// A link pasted into this tab's address changes the fragment alone.
window.addEventListener('hashchange', () => { if (location.hash.startsWith(mark)) location.reload(); });

document.addEventListener('dragover', (event) => event.preventDefault());
document.addEventListener('drop', async (event) => {
  const file = event.dataTransfer?.files?.[0];
  if (!file) return;
  event.preventDefault();
  sessionStorage.setItem(droppedKey, await file.text());
  history.replaceState(null, '', `${location.pathname}${location.search}`);
  location.reload();
});



