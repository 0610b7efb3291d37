#!/usr/bin/env node
// web_measure.js cpu SITE [SECONDS]   the tab's CPU use on the title and in the stage
// web_measure.js pacing PROBE-SITE    the pacing probe's lateness in the browser
// Measures the browser build in headless Chromium (after scripts/build-web.sh: SITE is
// build-web/site, PROBE-SITE build-web/probe). CPU use is read from /proc: the time the
// tab's renderer process (and, beside it, every process of the browser) spent on a CPU
// over SECONDS (default 10), as a share of one core. Figures only; nothing is asserted.
'use strict';

const fs = require('fs');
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

async function cpuShare(browser, what) {
  const pid = browser.process().pid;
  const before = processTree(pid);
  const started = Date.now();
  await new Promise((r) => setTimeout(r, seconds * 1000));
  const after = processTree(pid);
  const elapsed = (Date.now() - started) / 1000;
  let renderer = 0, all = 0;
  for (const [p, now] of after) {
    const spent = now.ticks - (before.has(p) ? before.get(p).ticks : 0);
    all += spent;
    if (now.cmd.includes('--type=renderer')) renderer += spent;
  }
  const share = (t) => ((100 * t) / ticksPerSecond / elapsed).toFixed(1);
  console.log(`figure: ${what}: tab (renderer) ${share(renderer)} % of a core, ` +
              `all of Chromium ${share(all)} % (over ${elapsed.toFixed(1)} s)`);
}

async function measureCpu(page, browser) {
  await chromium.passGate(page);
  await chromium.press(page, 'KeyZ');  // past the logo
  await new Promise((r) => setTimeout(r, 3000));
  await cpuShare(browser, 'title');
  await chromium.press(page, 'KeyZ');  // "Start"
  await new Promise((r) => setTimeout(r, 4000));
  await page.keyboard.down('KeyZ');  // firing, as a player does
  await cpuShare(browser, 'stage, Z held');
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
  const {browser, profile} = await chromium.launch();
  try {
    const page = await browser.newPage();
    await page.goto(`http://127.0.0.1:${server.address().port}/`, {waitUntil: 'load'});
    if (mode === 'cpu') await measureCpu(page, browser);
    else await measurePacing(page);
  } finally {
    await chromium.close(browser, profile);
    server.close();
  }
}

run().catch((e) => {
  console.error('web_measure: ' + e.message);
  process.exit(1);
});
