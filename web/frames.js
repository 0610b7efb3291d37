// Which animation frame shows each of the game's pictures. The game finishes its pictures
// on its own clock (the stage at 30 a second); shown as they come, a picture finished just
// before or just after a refresh stays for one refresh or three at 60 Hz, and the scrolling
// judders. Here each picture waits for its own refresh instead: it stays for as many
// refreshes as the game's interval between pictures holds, rounded, and a remainder that
// adds up (30 a second at 144 Hz is 4.8 refreshes) is paid by one refresh more or less
// once it has reached most of one, so the holds are as even as the rates allow. A
// picture that comes later than its refresh is shown on the next one, and the count starts
// anew from there. Nothing here reads the page: times in, decisions out.
'use strict';

class FrameRelease {
  constructor() {
    // The last intervals between animation frames, 60 Hz until they are seen.
    this.refreshes = new Float64Array(15).fill(1000 / 60);
    this.sorted = new Float64Array(15);
    this.refreshCount = 0;
    this.refresh = 1000 / 60;
    this.lastFrame = -1;      // the last animation frame's time, -1 before the first
    this.lastShown = -1;      // the time of the animation frame that showed the last picture
    this.lastArrival = -1;    // when the last picture was finished
    this.interval = 0;        // the game's interval between pictures, 0 while not known
    this.hold = 1;            // refreshes the next picture waits after the last one shown
    this.drift = 0;           // ms the pictures shown are behind the game's own interval
  }

  // The game finished a picture at time t (ms, the page's clock).
  arrived(t) {
    if (this.lastArrival >= 0) {
      const d = t - this.lastArrival;
      // Within a pace, an average; a step well off it is a new pace (another screen). A
      // gap of more than a fifth of a second is a pause (a hidden tab, a screen that waits), no pace.
      if (this.interval > 0 && d > 0.6 * this.interval && d < 1.6 * this.interval) this.interval += (d - this.interval) / 16;
      else if (d < 200) this.interval = d;
    }
    this.lastArrival = t;
  }

  // An animation frame begins at time t; waiting says a picture waits to be shown. True
  // when the picture is to be shown in this frame.
  frame(t, waiting) {
    this.measureRefresh(t);
    if (!waiting) return false;
    const r = this.refresh;
    const since = this.lastShown < 0 ? Infinity : t - this.lastShown;
    // After a pause (a screen that shows one picture and waits) the count starts anew.
    if (since > 4 * Math.max(this.interval, r)) {
      this.shown(t, 0);
      return true;
    }
    // The hold: the interval less what is owed, kept as it was while that stays within
    // three quarters of a refresh of it.
    const want = (this.interval - this.drift) / r;
    if (!(Math.abs(want - this.hold) <= 0.75)) this.hold = Math.max(1, Math.round(want));
    const elapsed = since / r;
    if (elapsed + 0.5 < this.hold) return false;
    // A picture shown later than its refresh: the count starts from this one.
    this.shown(t, elapsed > this.hold + 0.5 ? 0 : this.drift + since - this.interval);
    return true;
  }

  shown(t, drift) {
    this.lastShown = t;
    this.drift = Math.abs(drift) > 1.5 * this.refresh ? 0 : drift;
  }

  // The refresh interval: the median of the last 15 intervals between animation frames
  // (frames the page skipped, as a hidden or busy page does, are left out).
  measureRefresh(t) {
    if (this.lastFrame >= 0) {
      const d = t - this.lastFrame;
      if (d > 2 && d < 100) {
        this.refreshes[this.refreshCount % this.refreshes.length] = d;
        this.refreshCount += 1;
        this.sorted.set(this.refreshes);
        this.sorted.sort();
        this.refresh = this.sorted[this.sorted.length >> 1];
      }
    }
    this.lastFrame = t;
  }
}

if (typeof module !== 'undefined') module.exports = {FrameRelease};
