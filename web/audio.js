// The sound card's blocks played through WebAudio, the mute, and the rest
// the audio context takes while nothing sounds.
export const audio = {
  ctx: null, left: null, right: null, master: null, sources: new Set(), endTime: 0,
  muted: false, levels: [0, 0], restTimer: null, held: false,
  // Browsers let a page sound only after the player's first click or key.
  start() {
    if (this.ctx) { if (this.sources.size && !this.held && this.ctx.state !== 'running') this.ctx.resume(); return; }
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    this.ctx = new Context();
    const merger = this.ctx.createChannelMerger(2);
    this.left = this.ctx.createGain();
    this.right = this.ctx.createGain();
    this.master = this.ctx.createGain();
    this.left.connect(merger, 0, 0);
    this.right.connect(merger, 0, 1);
    merger.connect(this.master).connect(this.ctx.destination);
    this.apply();
    if (this.held) this.ctx.suspend();
    else this.ctx.resume();
    this.restSoon();
  },
  // A suspended context stands still, its queued blocks with it: a clip
  // goes on where it stopped.
  hold(held) {
    this.held = held;
    if (!this.ctx) return;
    if (held) {
      clearTimeout(this.restTimer);
      if (this.ctx.state === 'running') this.ctx.suspend();
    } else if (this.sources.size) {
      this.ctx.resume();
    }
  },
  apply() {
    if (!this.ctx) return;
    this.left.gain.value = this.levels[0] / 15;
    this.right.gain.value = this.levels[1] / 15;
    this.master.gain.value = this.muted ? 0 : 1;
  },
  play(bytes, rateHz) {
    if (!this.ctx || this.ctx.state === 'closed' || bytes.length === 0) return;
    clearTimeout(this.restTimer);
    if (!this.held && this.ctx.state !== 'running') this.ctx.resume();
    const buffer = this.ctx.createBuffer(1, bytes.length, rateHz);
    const samples = buffer.getChannelData(0);
    for (let i = 0; i < bytes.length; ++i) samples[i] = (bytes[i] - 128) / 128;
    const source = this.ctx.createBufferSource();
    source.buffer = buffer;
    source.connect(this.left);
    source.connect(this.right);
    const at = Math.max(this.ctx.currentTime, this.endTime);
    source.start(at);
    this.endTime = at + bytes.length / rateHz;
    this.sources.add(source);
    source.onended = () => { this.sources.delete(source); this.restSoon(); };
  },
  // A running audio context costs the tab about a percent of a core even
  // when silent, so it rests a while after the last clip.
  restSoon() {
    clearTimeout(this.restTimer);
    this.restTimer = setTimeout(() => {
      if (this.sources.size === 0 && this.ctx.state === 'running') this.ctx.suspend();
    }, 2000);
  },
  stop() {
    for (const source of this.sources) source.stop();
    this.sources.clear();
    this.endTime = 0;
    if (this.ctx) this.restSoon();
  },
  volume(left, right) { this.levels = [left, right]; this.apply(); },
};

// The first click or key of the player's, which lets the page sound.
export const gesture = () => audio.start();
