#!/usr/bin/env node
// frames_test.js: the page's choice of the animation frame that shows each picture
// (web/frames.js), driven by made-up clocks. The game finishes a picture every 33 1/3 ms,
// a few ms late at random as a browser's timers are, and now and then one much later; the
// screen refreshes at the rates of common displays, a little unsteady. At 60 Hz nearly
// every picture stays for exactly two refreshes; at every rate the holds are the two whole
// numbers around the rate's ratio, and no picture is left out.
'use strict';

const assert = require('assert');
const {FrameRelease} = require('../../web/frames.js');

// A random sequence of our own, so that a failure repeats.
function random(seed) {
  let s = seed >>> 0;
  return () => {
    s = (s * 1664525 + 1013904223) >>> 0;
    return s / 4294967296;
  };
}

// Plays `seconds` of pictures at `hz`; returns the holds of the pictures shown in turn.
function play(hz, {seconds = 60, seed = 1, lateEvery = 0, phase = 0, freezeAt = -1} = {}) {
  const rnd = random(seed);
  const release = new FrameRelease();
  const refresh = 1000 / hz, interval = 2000 / 60;
  const queue = [];
  const shownAt = [];  // animation frame index of each picture shown
  // When the next picture is finished: its due time, and a timer 0 to 3 ms late, as a
  // browser's are, now and then 12 ms more, as a busy page's are.
  const finish = (n) => 5 + phase + n * interval + 3 * rnd() + (lateEvery && n % lateEvery === lateEvery - 1 ? 12 : 0);
  let next = finish(0), made = 0, frame = 0;
  const end = seconds * 1000;
  let frozen = false;
  for (let t = 0; t < end; t += refresh, ++frame) {
    // A frozen page (a hidden tab) runs neither timers nor animation frames for 3 s; the
    // game's pictures then go on from where it was shown again.
    if (freezeAt >= 0 && t >= freezeAt && t < freezeAt + 3000) {
      frozen = true;
      continue;
    }
    if (frozen) {
      frozen = false;
      while (next <= t) next += interval;
    }
    while (next <= t) {
      release.arrived(next);
      queue.push(made++);
      next = finish(made);
    }
    // The animation frame's time stamp wavers by a tenth of a ms.
    if (release.frame(t + 0.1 * (rnd() - 0.5), queue.length > 0)) {
      shownAt.push(frame);
      queue.shift();
    }
    // Pictures that pile up beyond two are shown no more (the page keeps the newest).
    while (queue.length > 2) queue.shift();
  }
  const holds = shownAt.slice(1).map((f, i) => f - shownAt[i]);
  return {holds: holds.slice(10), made, shown: shownAt.length};  // past the first few
}

function share(holds, h) {
  return holds.filter((x) => x === h).length / holds.length;
}

// 60 Hz, timers a little late: at least 99 % of the pictures stay for two refreshes, in any
// phase of the game's clock against the screen's.
for (let phase = 0; phase < 16; phase += 2) {
  const {holds} = play(60, {phase, seed: 7 + phase});
  assert.ok(share(holds, 2) >= 0.99, `60 Hz, phase ${phase} ms: ${share(holds, 2)} of the holds are 2`);
}
// A picture now and then much later than its time costs that one hold, not the ones after.
{
  const {holds} = play(60, {lateEvery: 97, seed: 3});
  assert.ok(share(holds, 2) >= 0.97, `60 Hz with late pictures: ${share(holds, 2)} of the holds are 2`);
}
// A page frozen for 3 s: the pictures after it are held as before.
{
  const {holds} = play(60, {freezeAt: 20000, seed: 5});
  const after = holds.slice(-600);
  assert.ok(share(after, 2) >= 0.99, `60 Hz after a freeze: ${share(after, 2)} of the holds are 2`);
}
// Other rates: every hold is one of the two whole numbers around refreshes per picture, and
// they average out to the game's pace (no picture dropped, none waiting ever longer).
for (const hz of [50, 59.94, 75, 90, 100, 120, 144, 165, 240]) {
  const {holds, made, shown} = play(hz, {seed: Math.round(hz)});
  const ratio = (2000 / 60) / (1000 / hz);
  const low = Math.floor(ratio + 1e-9), high = Math.ceil(ratio - 1e-9);
  const odd = holds.filter((h) => h !== low && h !== high);
  assert.ok(odd.length <= holds.length / 200, `${hz} Hz: holds other than ${low} or ${high}: ${odd.length} of ${holds.length}`);
  const mean = holds.reduce((a, b) => a + b, 0) / holds.length;
  assert.ok(Math.abs(mean - ratio) < 0.05, `${hz} Hz: mean hold ${mean.toFixed(3)}, the rate asks ${ratio.toFixed(3)}`);
  assert.ok(shown >= made - 3, `${hz} Hz: ${shown} of ${made} pictures shown`);
}
console.log('frames_test: the pictures are held evenly at every rate');
