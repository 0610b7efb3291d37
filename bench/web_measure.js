#!/usr/bin/env node
// web_measure.js cpu SITE [SECONDS]   on the title and in the stage: the tab's CPU use beside a
//                                     floor page's, its MessagePort posts, and how many refreshes
//                                     each picture stays on screen
// web_measure.js pacing PROBE-SITE    the pacing probe's lateness in the browser
// Measures the browser build in headless Chromium (after scripts/build-web.sh: SITE is
// build-web/site, PROBE-SITE build-web/probe). CPU use is read from /proc: the time the
// tab's renderer process spent on a CPU over SECONDS (default 10), as a share of one core,
// beside the same for a floor page that draws a whole 640 x 480 frame on every animation
// frame, both open in the same browser at 1280 x 1024 at the same time (each in a renderer
// of its own, as they are of different sites). Figures only; nothing is asserted.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const chromium = require('../tests/web/chromium');

const [mode, dir, secondsText] = process.argv.slice(2);
const seconds = Number(secondsText || 10);
if (!['cpu', 'pacing'].includes(mode) || !dir) {
  console.error('usage: web_measure.js cpu SITE [SECONDS] | pacing PROBE-SITE');
  process.exit(2);
}

const ticksPerSecond = 100;  // USER_HZ on Linux

// Every process below pid, with its command line and its user + system time in ticks.
function processTree(pid) {
  const all = fs.readdirSync('/proc').filter((n) => /^\d+$/.test(n));
  const children = new Map();
  const info = new Map();
  for (const n of all) {
    try {
      const stat = fs.readFileSync(`/proc/${n}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const ppid = Number(fields[1]);
      const ticks = Number(fields[11]) + Number(fields[12]);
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

async function measureCpu(browser, site, floorUrl) {
  // The floor page first, in a renderer of its own (another site), then the game's.
  // Each in a browser context of its own, which headless Chromium shows in a window of its
  // own: both are visible, and both get every animation frame.
  const floor = await (await browser.createBrowserContext()).newPage();
  await floor.setViewport({width: 1280, height: 1024});
  await floor.goto(floorUrl, {waitUntil: 'load'});
  const floorPids = await rendererOf(browser, floor);
  const page = await (await browser.createBrowserContext()).newPage();
  await page.setViewport({width: 1280, height: 1024});
  await page.evaluateOnNewDocument(installCounters);
  await page.goto(site, {waitUntil: 'load'});
  await chromium.passGate(page);
  const gamePids = await rendererOf(browser, page);
  const visible = await Promise.all([floor, page].map((p) => p.evaluate(() => document.visibilityState)));
  console.log(`pages: floor ${visible[0]}, game ${visible[1]}; renderers: floor ${floorPids}, game ${gamePids}`);

  const measure = async (what) => {
    // Found again each time: the floor's renderer, found before the game's page opened,
    // has not always stayed the one that draws it.
    floorPids.splice(0, floorPids.length, ...await rendererOf(browser, floor));
    const floorBefore = await floor.evaluate(() => window.framesDrawn());
    const before = processTree(browser.process().pid);
    await page.evaluate(() => {
      const m = window.varnelMeasure;
      Object.assign(m, {posts: 0, frames: [], draws: [], recording: true});
    });
    const started = Date.now();
    await new Promise((r) => setTimeout(r, seconds * 1000));
    const after = processTree(browser.process().pid);
    const elapsed = (Date.now() - started) / 1000;
    const counters = await readCounters(page, elapsed);
    const floorFrames = await floor.evaluate(() => window.framesDrawn()) - floorBefore;
    const spent = (pids) => pids.reduce((sum, p) => sum + (after.has(p) ? after.get(p).ticks : 0) -
                                                   (before.has(p) ? before.get(p).ticks : 0), 0);
    let all = 0;
    for (const [p, now] of after) all += now.ticks - (before.has(p) ? before.get(p).ticks : 0);
    const share = (t) => (100 * t) / ticksPerSecond / elapsed;
    const game = share(spent(gamePids)), floorShare = share(spent(floorPids));
    const total = Object.values(counters.holds).reduce((a, b) => a + b, 0);
    if (floorShare < 1 && floorFrames / elapsed > 50) console.log('the floor page\'s renderer was not the one measured: measure again');
    const holds = Object.entries(counters.holds).map(([h, n]) => `${h}: ${(100 * n / total).toFixed(1)} %`).join(', ');
    console.log(`figure: ${what}: tab ${game.toFixed(1)} % of a core, floor page ${floorShare.toFixed(1)} % ` +
                `(${(game / floorShare).toFixed(2)}x; it drew ${(floorFrames / elapsed).toFixed(0)} frames a second), ` +
                `all of Chromium ${share(all).toFixed(1)} % (over ${elapsed.toFixed(1)} s)`);
    console.log(`figure: ${what}: ${counters.posts.toFixed(0)} MessagePort posts a second; refresh ` +
                `${counters.refreshMs.toFixed(2)} ms; ${total} pictures held for (refreshes) ${holds}`);
  };
  await chromium.press(page, 'KeyZ');  // past the logo
  await new Promise((r) => setTimeout(r, 3000));
  await measure('title');
  await chromium.press(page, 'KeyZ');  // "Start"
  await new Promise((r) => setTimeout(r, 4000));
  await page.keyboard.down('KeyZ');  // firing, as a player does
  await measure('stage, Z held');
  // The same with the page's sound off (M): what the sound costs.
  await chromium.press(page, 'KeyM');
  await measure('stage, Z held, sound off (M)');
  await chromium.press(page, 'KeyM');
  await page.keyboard.up('KeyZ');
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
