// What every part of the page shares: the picture's size, the figures tests
// read, and the page's words in the browser's language.
export const W = 640, H = 480;

// What tests and the curious read: the first frame's time since the page
// was opened, frames shown, saves and syncs of the score file, and where
// the pointer stands.
export const stats = {
  firstFrameMs: null, frames: 0, saves: 0, synced: 0, ended: null, confined: false,
  arrowVisible: false, arrowX: 0, arrowY: 0,
};
// Test-only page parameters: ?start=HH:MM:SS[.fff]&date=YYYY-MM-DD start the
// game's clock at that time of day instead of now, so the hidden code is known.
export const testing = new URLSearchParams(location.search).has('start');

// The page speaks German where the browser does, English elsewhere.
export const german = /^de\b/i.test(navigator.language || '');
export const words = german ? {
  help: 'Hilfe', fullscreen: 'Vollbild', mute: 'Ton aus', unmute: 'Ton an', picture: 'Bild', captions: 'Untertitel',
  pause: 'Pause', paused: 'Pausiert', pausedByButton: 'Pausiert: eine Taste oder ein Tippen geht weiter',
  goOn: 'Weiter', hint: 'Ins Bild klicken, um den Zeiger wieder aufzunehmen.', loading: 'Lädt …',
  page: 'Auf dieser Seite',
  touch: 'Auf einem Touchscreen: Tippen ist ein Linksklick, wo der Finger ist, oder trifft den Knopf, neben den ' +
    'es fällt. Solange ein Stift getragen wird, trägt ihn ein Finger über den Spalten in die unter ihm, einer ' +
    'daneben schiebt ihn seitwärts, und Tippen lässt ihn fallen; Tippen mit zwei Fingern ist die rechte Taste. ' +
    'In der Namenseingabe wählt der gleitende Finger einen Buchstaben, Tippen nimmt ihn. Die Knöpfe Weiter, Y, ' +
    'N und Esc geben die Tasten, nach denen das Spiel fragt.',
  bar: 'Vollbild (auch Alt+Enter), Ton aus, Bild speichert das Bild als PNG, Untertitel zeigt die Worte der ' +
    'Stimme unter dem Bild. Pause (auch die Pause-Taste) hält das Spiel an, wie ein verdeckter Tab. ' +
    'F1 öffnet diese Hilfe, ein Klick oder eine Taste schließt sie.',
  noScores: 'Bestzeiten können nicht gespeichert werden: Der Speicher dieses Browsers für die Seite ist voll ' +
    'oder abgeschaltet. Spiel weiter; die Ergebnisse dieses Besuchs gehen beim Schließen der Seite verloren.',
  ended: 'Das Spiel ist zu Ende. Lade die Seite neu, um wieder zu spielen.',
  keyPlayOn: 'Spielen mit Tasten an: 1-7 nehmen, Pfeile tragen, Leertaste lässt fallen, Enter prüft (F6: aus)',
  keyPlayOff: 'Spielen mit Tasten aus',
} : {
  help: 'Help', fullscreen: 'Fullscreen', mute: 'Mute', unmute: 'Unmute', picture: 'Picture', captions: 'Captions',
  pause: 'Pause', paused: 'Paused', pausedByButton: 'Paused: a key or a tap goes on',
  goOn: 'Go on', hint: 'Click the picture to take up the pointer again.', loading: 'Loading…',
  page: 'On this page',
  touch: 'On a touch screen: a tap is a left click where the finger is, or takes the control it falls beside. ' +
    'While a peg is carried, a finger over the board\'s columns brings it to the one under it, one beside them ' +
    'slides it sideways, and a tap drops it; a tap with two fingers is the right button. In the name entry the ' +
    'sliding finger chooses a letter and a tap takes it. The buttons Go on, Y, N and Esc give the keys the game ' +
    'asks for.',
  bar: 'Fullscreen (also Alt+Enter), Mute, Picture saves the picture as a PNG, Captions shows the voice\'s ' +
    'words below the picture. Pause (also the Pause key) stops the game, as a hidden tab does. ' +
    'F1 opens this help, a click or any key closes it.',
  noScores: 'High scores cannot be saved: this browser\'s storage for the page is full or turned off. Play on; ' +
    'the scores of this visit are lost when the page is closed.',
  ended: 'The game has ended. Reload the page to play again.',
  keyPlayOn: 'Keyboard play on: 1-7 pick, arrows carry, Space drops, Enter checks (F6: off)',
  keyPlayOff: 'Keyboard play off',
};
document.documentElement.lang = german ? 'de' : 'en';
for (const [id, key] of [['help-button', 'help'], ['fullscreen', 'fullscreen'], ['mute', 'mute'],
  ['picture', 'picture'], ['captions-button', 'captions'], ['pause', 'pause'], ['hint', 'hint']]) {
  document.getElementById(id).textContent = words[key];
}
document.querySelector('#keys [data-key="32"]').textContent = words.goOn;
document.getElementById('status').textContent = words.loading;
