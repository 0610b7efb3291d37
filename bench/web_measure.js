#!/usr/bin/env node
// web_measure.js cpu SITE [SECONDS] [ROUNDS]
//                                     on the title and in the stage: the tab's CPU use beside a
//                                     floor page's, its MessagePort posts, how many refreshes
//                                     each picture stays on screen, and the sound's queue; in
//                                     the stage (a recorded game, the same stretch of it)
//                                     ROUNDS times (default 1) with the sound on and then off,
//                                     and the median of each
// web_measure.js pacing PROBE-SITE    the pacing probe's lateness in the browser
// Measures the browser build in headless Chromium (after scripts/build-web.sh: SITE is
// build-web/site, PROBE-SITE build-web/probe). CPU use is read from /proc: the time the
// tab's renderer process spent on a CPU over SECONDS (default 10), as a share of one core,
// beside the same for a floor page that draws a whole 640 x 480 frame on every animation
// frame, both open in the same browser at 1280 x 1024 at the same time (each in a renderer
// of its own, as they are of different sites), and beside the same floor page playing a
// quiet tone (what a running audio costs a page). Figures only; nothing is asserted.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const chromium = require('../tests/web/chromium');

const [mode, dir, secondsText, roundsText] = process.argv.slice(2);
const seconds = Number(secondsText || 10);
const rounds = Math.max(1, Math.floor(Number(roundsText || 1)) || 1);
if (!['cpu', 'pacing'].includes(mode) || !dir) {
  console.error('usage: web_measure.js cpu SITE [SECONDS] [ROUNDS] | pacing PROBE-SITE');
  process.exit(2);
}

const ticksPerSecond = 100;  // USER_HZ on Linux

// The fields of a /proc stat file after the name (which may hold spaces), and the name.
function readStat(file) {
  const stat = fs.readFileSync(file, 'utf8');
  return {name: stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')')),
          fields: stat.slice(stat.lastIndexOf(')') + 2).split(' ')};
}
// User + system time in ticks, of a stat's fields.
const ticksOf = (fields) => Number(fields[11]) + Number(fields[12]);

// Every process below pid, with its command line and its user + system time in ticks.
function processTree(pid) {
  const all = fs.readdirSync('/proc').filter((n) => /^\d+$/.test(n));
  const children = new Map();
  const info = new Map();
  for (const n of all) {
    try {
      const {fields} = readStat(`/proc/${n}/stat`);
      const ppid = Number(fields[1]);
      const ticks = ticksOf(fields);
      const cmd = fs.readFileSync(`/proc/${n}/cmdline`, 'utf8').replace(/\0/g, ' ');
      info.set(Number(n), {ticks, cmd});
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(n));
    } catch (_) {
      // the process ended meanwhile
    }
  }
  const out = new Map();
  const visit = (p) => {
    if (info.has(p)) out.set(p, info.get(p));
    for (const c of children.get(p) || []) visit(c);
  };
  visit(pid);
  return out;
}

// The threads of a process by name (several of one name summed), with their time in ticks.
function threadsOf(pid) {
  const out = new Map();
  let tids = [];
  try {
    tids = fs.readdirSync(`/proc/${pid}/task`);
  } catch (_) {
    return out;  // the process ended
  }
  for (const t of tids) {
    try {
      const {name, fields} = readStat(`/proc/${pid}/task/${t}/stat`);
      out.set(name, (out.get(name) || 0) + ticksOf(fields));
    } catch (_) {
      // the thread ended meanwhile
    }
  }
  return out;
}

// The floor page: a 640 x 480 canvas, scaled as the game's is, given a whole new frame on
// every animation frame. The game's tab should cost no more than this.
const floorPage = `<!doctype html><meta charset="utf-8"><body style="margin:0;background:#000">
<canvas id="c" width="640" height="480" style="width:1280px;height:960px;image-rendering:pixelated"></canvas>
<script>
const g = document.getElementById('c').getContext('2d');
const image = g.createImageData(640, 480);
const pixels = new Uint32Array(image.data.buffer);
let n = 0;
window.framesDrawn = () => n;
function draw() {
  n += 1;
  for (let i = 0; i < pixels.length; ++i) pixels[i] = 0xff000000 | ((i + n) & 0xff) << 8 | (i >> 10);
  g.putImageData(image, 0, 0);
  requestAnimationFrame(draw);
}
requestAnimationFrame(draw);
// With ?sound, the floor page also plays a quiet tone through the page's audio, as the
// game's page plays its sound: what a running audio costs any page.
if (location.search === '?sound') {
  const audio = new AudioContext();
  const tone = audio.createBuffer(2, audio.sampleRate, audio.sampleRate);
  for (let c = 0; c < 2; ++c) {
    const d = tone.getChannelData(c);
    for (let i = 0; i < d.length; ++i) d[i] = 0.05 * Math.sin((2 * Math.PI * 441 * i) / audio.sampleRate);
  }
  const source = audio.createBufferSource();
  source.buffer = tone;
  source.loop = true;
  source.connect(audio.destination);
  source.start();
  window.soundState = () => audio.state;
  // A browser lets a page's audio run only after a gesture: the measurement clicks.
  document.addEventListener('click', () => audio.resume());
}
</script>`;

// Counters put into the game's page before its scripts run: MessagePort posts, and for
// each picture drawn into a canvas the animation frame that shows it (a draw inside an
// animation frame's callbacks shows in that frame, any other in the next).
function installCounters() {
  const m = {posts: 0, frames: [], draws: [], inFrame: false, recording: false};
  window.varnelMeasure = m;
  const post = MessagePort.prototype.postMessage;
  MessagePort.prototype.postMessage = function(...args) {
    if (m.recording) m.posts += 1;
    return post.apply(this, args);
  };
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => raf((t) => {
    m.inFrame = true;
    try {
      callback(t);
    } finally {
      m.inFrame = false;
    }
  });
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function(...args) {
    // The frame that shows it: this one, or the next one to begin.
    if (m.recording && this.canvas.id === 'canvas') m.draws.push(m.frames.length - (m.inFrame ? 1 : 0));
    return put.apply(this, args);
  };
  const tick = (t) => {
    if (m.recording) m.frames.push(t);
    raf(tick);
  };
  raf(tick);
}

// Of the pictures shown while recording: how many animation frames each stayed on screen
// (the last of several drawn for one frame is the one shown), the refresh interval, and
// the posts a second.
function readCounters(page, seconds) {
  return page.evaluate((seconds) => {
    const m = window.varnelMeasure;
    m.recording = false;
    const shown = [...new Set(m.draws)].filter((f) => f >= 0 && f < m.frames.length);
    const holds = {};
    for (let i = 1; i < shown.length - 1; ++i) {
      const h = shown[i + 1] - shown[i];
      holds[h] = (holds[h] || 0) + 1;
    }
    const gaps = m.frames.slice(1).map((t, i) => t - m.frames[i]).sort((a, b) => a - b);
    return {holds, refreshMs: gaps[gaps.length >> 1], posts: m.posts / seconds, frames: m.frames.length};
  }, seconds);
}

// The renderer process of a page: the one that spends most of a short busy loop run in the page.
async function rendererOf(browser, page) {
  const before = processTree(browser.process().pid);
  await page.evaluate(() => {
    const end = performance.now() + 400;
    while (performance.now() < end) {}
  });
  const after = processTree(browser.process().pid);
  let best = 0, bestTicks = -1;
  for (const [p, now] of after) {
    const spent = now.ticks - (before.has(p) ? before.get(p).ticks : 0);
    if (now.cmd.includes('--type=renderer') && spent > bestTicks) [best, bestTicks] = [p, spent];
  }
  return [best];
}

// The stage as a recorded game plays it (the shipped stage cleared with ship A): every
// page load shows the same frames at the same moments, so a stretch with the sound on and
// the same stretch with it off (the page's mute, kept in its storage) cost what the sound
// costs, and nothing else differs.
const stageReplay = path.join(__dirname, '..', 'tests', 'replays', 'clear_A_16.replay');
const stageSkip = 10;  // seconds of the game before a stretch is measured

async function measureCpu(browser, site, floorUrl) {
  // The floor page first, in a renderer of its own (another site), then the game's.
  // Each in a browser context of its own, which headless Chromium shows in a window of its
  // own: both are visible, and both get every animation frame.
  const newPage = async () => {
    const page = await (await browser.createBrowserContext()).newPage();
    await page.setViewport({width: 1280, height: 1024});
    return page;
  };
  const floor = await newPage();
  await floor.goto(floorUrl, {waitUntil: 'load'});
  const floorPids = await rendererOf(browser, floor);
  // The same page with a sound of its own, in a third renderer (a context of its own).
  const floorSound = await newPage();
  await floorSound.goto(floorUrl + '?sound', {waitUntil: 'load'});
  const floorSoundPids = await rendererOf(browser, floorSound);
  await floorSound.click('canvas');
  await chromium.waitFor('the floor page\'s sound to run', 10, () => floorSound.evaluate(() => ({
    ok: window.soundState() === 'running', detail: window.soundState()})));

  // Opens the game's page (muted or not) at url, past its gate.
  const open = async (url, muted) => {
    const page = await newPage();
    await page.evaluateOnNewDocument(installCounters);
    await page.evaluateOnNewDocument((m) => localStorage.setItem('varnel.muted', m), muted ? '1' : '0');
    await page.goto(url, {waitUntil: 'load'});
    await chromium.passGate(page);
    return {page, pids: await rendererOf(browser, page)};
  };

  // Measures the page over `seconds`, beside both floor pages; prints the figures and
  // returns the tab's cost as a share of the floor page's and of the one with a sound's.
  const measure = async (what, page, gamePids) => {
    // Found again each time: the floor's renderer, found before the game's page opened,
    // has not always stayed the one that draws it.
    floorPids.splice(0, floorPids.length, ...await rendererOf(browser, floor));
    floorSoundPids.splice(0, floorSoundPids.length, ...await rendererOf(browser, floorSound));
    const floorBefore = await floor.evaluate(() => window.framesDrawn());
    const before = processTree(browser.process().pid);
    await page.evaluate(() => {
      const m = window.varnelMeasure;
      Object.assign(m, {posts: 0, frames: [], draws: [], recording: true});
    });
    // The threads of the tab, the floor page and the one with a sound, in that order.
    const threads = () => [gamePids, floorPids, floorSoundPids].map((pids) => threadsOf(pids[0]));
    const threadsBefore = threads();
    const soundFigures = () => page.evaluate(() => {
      const s = window.Module.varnelSound;
      return s ? {state: s.context.state, chunks: s.chunks, restarts: s.restarts, peak: s.loudest(),
                  latency: 1000 * ((s.context.baseLatency || 0) + (s.context.outputLatency || 0))} : {};
    });
    const soundBefore = await soundFigures();
    const started = Date.now();
    await new Promise((r) => setTimeout(r, seconds * 1000));
    const after = processTree(browser.process().pid);
    const elapsed = (Date.now() - started) / 1000;
    const threadsAfter = threads();
    const counters = await readCounters(page, elapsed);
    const soundAfter = await soundFigures();
    const floorFrames = await floor.evaluate(() => window.framesDrawn()) - floorBefore;
    const spent = (pids) => pids.reduce((sum, p) => sum + (after.has(p) ? after.get(p).ticks : 0) -
                                                   (before.has(p) ? before.get(p).ticks : 0), 0);
    let all = 0;
    for (const [p, now] of after) all += now.ticks - (before.has(p) ? before.get(p).ticks : 0);
    const share = (t) => (100 * t) / ticksPerSecond / elapsed;
    const game = share(spent(gamePids)), floorShare = share(spent(floorPids));
    const floorSoundShare = share(spent(floorSoundPids));
    const total = Object.values(counters.holds).reduce((a, b) => a + b, 0);
    if (floorShare < 1 && floorFrames / elapsed > 50) console.log('the floor page\'s renderer was not the one measured: measure again');
    const holds = Object.entries(counters.holds).map(([h, n]) => `${h}: ${(100 * n / total).toFixed(1)} %`).join(', ');
    console.log(`figure: ${what}: tab ${game.toFixed(1)} % of a core, floor page ${floorShare.toFixed(1)} % ` +
                `(${(game / floorShare).toFixed(2)}x; it drew ${(floorFrames / elapsed).toFixed(0)} frames a second), ` +
                `all of Chromium ${share(all).toFixed(1)} % (over ${elapsed.toFixed(1)} s); the floor page with a ` +
                `sound ${floorSoundShare.toFixed(1)} % (the tab ${(game / floorSoundShare).toFixed(2)}x that)`);
    console.log(`figure: ${what}: ${counters.posts.toFixed(0)} MessagePort posts a second; refresh ` +
                `${counters.refreshMs.toFixed(2)} ms; ${total} pictures held for (refreshes) ${holds}`);
    const busiest = (k) => [...threadsAfter[k]].map(([name, t]) => [name, t - (threadsBefore[k].get(name) || 0)])
                               .filter(([, t]) => t > 0).sort((a, b) => b[1] - a[1]).slice(0, 5)
                               .map(([name, t]) => `${name} ${share(t).toFixed(1)}`).join(', ');
    console.log(`figure: ${what}: threads (% of a core): the tab's ${busiest(0)}; the floor page's ` +
                `${busiest(1)}; the floor page with a sound's ${busiest(2)}`);
    if (soundAfter.state) {
      console.log(`figure: ${what}: sound ${soundAfter.state}, ` +
                  `${((soundAfter.chunks - soundBefore.chunks) / elapsed).toFixed(1)} chunks a second queued, ` +
                  `${soundAfter.restarts - soundBefore.restarts} times the queue ran dry, peak ${soundAfter.peak}, ` +
                  `the browser's own latency ${soundAfter.latency.toFixed(1)} ms`);
    }
    return [game / floorShare, game / floorSoundShare];
  };

  const title = await open(site, false);
  const visible = await Promise.all([floor, title.page].map((p) => p.evaluate(() => document.visibilityState)));
  console.log(`pages: floor ${visible[0]}, game ${visible[1]}; renderers: floor ${floorPids}, game ${title.pids}`);
  await chromium.press(title.page, 'KeyZ');  // past the logo
  await new Promise((r) => setTimeout(r, 3000));
  await measure('title', title.page, title.pids);
  await title.page.close();

  // The stage, the same stretch of the recorded game with the sound on and then off (M).
  // Each page's cost moves by a tenth or more from one stretch to the next, so rounds of
  // both give medians.
  const bytes = fs.readFileSync(stageReplay);
  const link = site + '#replay=' + bytes.toString('base64url');
  const on = [], off = [];
  for (let r = 1; r <= rounds; ++r) {
    for (const muted of [false, true]) {
      const game = await open(link, muted);
      await new Promise((res) => setTimeout(res, stageSkip * 1000));
      const what = `stage (a recorded game, ${stageSkip} s on)${muted ? ', sound off (M)' : ''}` +
                   (rounds > 1 ? ` (round ${r})` : '');
      (muted ? off : on).push(await measure(what, game.page, game.pids));
      await game.page.close();
    }
  }
  const median = (a) => [...a].sort((x, y) => x - y)[a.length >> 1];
  const list = (a) => a.map((x) => x.toFixed(2)).join(' ');
  for (const [k, against] of [[0, 'the floor page'], [1, 'the floor page with a sound']]) {
    const onK = on.map((x) => x[k]), offK = off.map((x) => x[k]);
    console.log(`figure: stage, the median of ${rounds} round(s) of ${seconds} s: the tab costs ` +
                `${median(onK).toFixed(2)}x ${against} with the sound on, ${median(offK).toFixed(2)}x with it off ` +
                `(on: ${list(onK)}; off: ${list(offK)})`);
  }
}

async function measurePacing(page) {
  const line = new Promise((resolve) => page.on('console', (m) => {
    if (m.text().startsWith('pacing:')) resolve(m.text());
  }));
  await chromium.passGate(page);
  const got = await Promise.race([line, new Promise((r) => setTimeout(() => r(null), 120000))]);
  console.log(got ? 'figure: in the browser, ' + got : 'no pacing line within 120 s');
}

async function run() {
  const server = await chromium.serve(path.resolve(dir));
  const floorDir = fs.mkdtempSync(path.join(os.tmpdir(), 'varnel-floor-'));
  fs.writeFileSync(path.join(floorDir, 'index.html'), floorPage);
  const floorServer = await chromium.serve(floorDir);
  // Two windows, one over the other: neither may be slowed as a covered one would be.
  const {browser, profile} = await chromium.launch(['--disable-backgrounding-occluded-windows',
                                                    '--disable-renderer-backgrounding']);
  try {
    const site = `http://127.0.0.1:${server.address().port}/`;
    if (mode === 'cpu') {
      await measureCpu(browser, site, `http://localhost:${floorServer.address().port}/`);
    } else {
      const page = await browser.newPage();
      await page.goto(site, {waitUntil: 'load'});
      await measurePacing(page);
    }
  } finally {
    await chromium.close(browser, profile);
    server.close();
    floorServer.close();
    fs.rmSync(floorDir, {recursive: true, force: true});
  }
}

run().catch((e) => {
  console.error('web_measure: ' + e.message);
  process.exit(1);
});
