// The voice's words as the clips play (the lines come from the program),
// where the player asked for them, remembered for the next visit; screen
// readers announce them.
const captionsButton = document.getElementById('captions-button');
const captionBox = document.getElementById('captions');
const captionsKey = 'zwirbelix.captions';
let captionsOn = false;
try { captionsOn = localStorage.getItem(captionsKey) === 'on'; } catch (e) { /* no storage: off */ }
let captionTimer = null;
// While the game is paused the words stay, and then for what was left of their time.
let captionEndsMs = 0, captionLeftMs = null;
const hideCaption = () => { captionTimer = null; captionBox.hidden = true; captionBox.textContent = ''; };
export const holdCaption = (held) => {
  if (held && captionTimer !== null && captionLeftMs === null) {
    clearTimeout(captionTimer);
    captionTimer = null;
    captionLeftMs = Math.max(0, captionEndsMs - performance.now());
  } else if (!held && captionLeftMs !== null) {
    captionEndsMs = performance.now() + captionLeftMs;
    captionTimer = setTimeout(hideCaption, captionLeftMs);
    captionLeftMs = null;
  }
};
const showCaptionsChoice = () => {
  captionsButton.setAttribute('aria-pressed', String(captionsOn));
  if (!captionsOn) { captionBox.hidden = true; captionBox.textContent = ''; }
};
captionsButton.addEventListener('click', () => {
  captionsOn = !captionsOn;
  try { localStorage.setItem(captionsKey, captionsOn ? 'on' : 'off'); } catch (e) { /* kept for this visit */ }
  showCaptionsChoice();
});
showCaptionsChoice();

export const caption = (germanLine, englishLine, forMs) => {
  if (!captionsOn) return;
  clearTimeout(captionTimer);
  captionBox.textContent = `${germanLine}\n${englishLine}`;
  captionBox.hidden = false;
  captionLeftMs = null;
  captionEndsMs = performance.now() + forMs;
  captionTimer = setTimeout(hideCaption, forMs);
};
