// Headless Chromium for the browser build's test and measurements: a static server for a
// folder on 127.0.0.1 (plain files, no special headers), and Debian's chromium started
// through puppeteer-core with a fresh profile and no background traffic.
'use strict';

const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
// The browser test's node package, which the site does not need (scripts/install-deps.sh --web
// installs it when the npm registry is within reach).
let puppeteer;
try {
  puppeteer = require('puppeteer-core');
} catch (e) {
  if (e.code !== 'MODULE_NOT_FOUND') throw e;
  console.error('the browser test needs the node package puppeteer-core, which is not installed in ' +
                path.join(__dirname, 'node_modules') + ': run "npm ci --prefix tests/web"');
  process.exit(1);
}

const types = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
               '.wasm': 'application/wasm', '.data': 'application/octet-stream'};

// Serves dir on a free port of 127.0.0.1; resolves to the listening server. With
// {cached: true} each file comes as many hosts send it, with Last-Modified and a max-age
// of an hour, which lets the browser's HTTP cache keep it.
function serve(dir, {cached = false} = {}) {
  dir = path.resolve(dir);
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(dir, name === '/' ? 'index.html' : name);
    if (!file.startsWith(dir + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    const headers = {'Content-Type': types[path.extname(file)] || 'application/octet-stream'};
    if (cached) {
      headers['Last-Modified'] = fs.statSync(file).mtime.toUTCString();
      headers['Cache-Control'] = 'max-age=3600';
    }
    res.writeHead(200, headers);
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error('no chromium on PATH (set CHROMIUM to its path)');
}

// Starts the browser, with these switches more; resolves to {browser, profile} (the profile
// folder close() removes).
async function launch(more = []) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'varnel-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--no-first-run', '--window-size=1400,1100', ...more];
  // Chromium refuses to start as root with its sandbox on.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: findChromium(), headless: true, args,
                                          userDataDir: profile, protocolTimeout: 60000});
  return {browser, profile};
}

async function close(browser, profile) {
  await browser.close();
  fs.rmSync(profile, {recursive: true, force: true});
}

// --- Bounded waiting: polls check() until it answers something truthy; on time-out the
// error names what was awaited and the last thing seen.
async function waitFor(what, seconds, check) {
  const deadline = Date.now() + seconds * 1000;
  let last;
  for (;;) {
    const got = await check();
    if (got && (typeof got !== 'object' || got.ok === true)) return got;
    last = got;
    if (Date.now() > deadline) {
      throw new Error(`timed out after ${seconds} s waiting for ${what}` +
                      (last && last.detail !== undefined ? ` (last seen: ${last.detail})` : ''));
    }
    await new Promise((r) => setTimeout(r, 50));
  }
}

// --- Key presses as a player makes them: held long enough for a screen's pass to see them.
async function press(page, key, ms = 120) {
  await page.keyboard.down(key);
  await new Promise((r) => setTimeout(r, ms));
  await page.keyboard.up(key);
  await new Promise((r) => setTimeout(r, 80));
}

// Waits for the page's start gate and passes it with a key; resolves once the program runs.
async function passGate(page) {
  await waitFor('the page to be ready at the gate', 60, () => page.evaluate(() => ({
    ok: window.varnelPage && window.varnelPage.state === 'ready',
    detail: window.varnelPage && window.varnelPage.state,
  })));
  await page.click('#gate');
  await waitFor('the program to start', 10, () => page.evaluate(() => ({
    ok: window.varnelPage.state === 'running', detail: window.varnelPage.state})));
}

module.exports = {serve, launch, close, waitFor, press, passGate};
