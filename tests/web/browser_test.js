#!/usr/bin/env node
// browser_test.js SITE NATIVE-BUILD [--figures]
// Plays the browser build in headless Chromium against a static server on 127.0.0.1: the
// page loads, the gate is passed, the logo frame read back from the canvas is the harness's
// logo frame, the title's highlight moves, the options open, a stage starts and its score
// rises with Z held, "Life" is raised, the game ends through the title's "Exit", and after a
// reload the options show the stored value; then a replay recorded by the native harness,
// chosen on the page, plays to the harness's last frame of it; last, a game pad that the
// page's Gamepad API shows passes the gate with its BT0, and the game reads its button and
// stick; then a stage again, whose page is frozen for 3 s as a hidden tab is and goes on
// where it was once shown. Beside the game: the gate stays closed for keys that are no
// gesture; Life changed and the tab reloaded without "Exit" is kept; the kept games are
// listed, each downloadable and shared as a link that plays it, while a bad link gets a
// sentence; the sound's notice shows while a pad alone passed the gate, a click starts
// the sound and M mutes it (nothing is mixed then), the stage's sound reaches the
// page's audio; a phone (390 x 844, touch) gets a page no wider than it, the
// picture as wide as the screen and as high in landscape, and plays with the touch pad;
// the colour depth chosen is kept as Life is; a page with neither a keyboard, a pad nor
// touch says what it needs. Every link or chosen file the native program refuses gets the
// program's reason at the gate, in the window; a link that departs ends with the program's
// sentence and offers the game without it; a reload in the stage keeps the game, ended
// early; the phone's touch pad quits a paused stage with BT4, and its tables fit it; a
// table of entries planted in the page's storage costs only those entries, and a stored
// colour depth no display has offers to reset the settings; a site rebuilt with a changed
// page, on a host the HTTP cache may keep answers from, shows the change after the update;
// last, the site loads again offline from its cache. No error may reach the console.
// The harness's frames (tests/web/browser_frames.scn, played by the native varnel-sim) are
// what the canvas is compared with. Every wait is bounded and says what it waited for.
// With --figures it also prints the time from the gate to the first logo frame.
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const chromium = require('./chromium');
const {waitFor, press, passGate} = chromium;

const [siteDir, nativeBuild] = process.argv.slice(2);
const figures = process.argv.includes('--figures');
if (!siteDir || !nativeBuild) {
  console.error('usage: browser_test.js SITE NATIVE-BUILD [--figures]');
  process.exit(2);
}

// Moves the page's test pad: {button, down} or {axis, value}; a new timestamp tells the
// page's readers that the pad has changed.
function setPad(page, change) {
  return page.evaluate((c) => {
    const pad = window.testPad;
    if (c.button !== undefined) {
      pad.buttons[c.button].pressed = c.down;
      pad.buttons[c.button].value = c.down ? 1 : 0;
    }
    if (c.axis !== undefined) pad.axes[c.axis] = c.value;
    pad.timestamp += 1;
  }, change);
}

// A sum over the pixels of a part of the canvas (all of it by default): any change of the
// picture there changes it (almost surely).
function canvasSum(page, r = {x: 0, y: 0, w: 640, h: 480}) {
  return page.evaluate((r) => {
    const d = document.getElementById('canvas').getContext('2d').getImageData(r.x, r.y, r.w, r.h).data;
    let sum = 0;
    for (let i = 0; i < d.length; ++i) sum = (sum * 31 + d[i]) >>> 0;
    return sum;
  }, r);
}
const scoreSum = (page) => canvasSum(page, rects.score);

// The reference frames go into the page once, decoded by the browser itself.
async function loadReferences(page, dir) {
  const names = fs.readdirSync(dir).filter((n) => n.endsWith('.png'));
  const data = {};
  for (const n of names) data[n] = fs.readFileSync(path.join(dir, n)).toString('base64');
  await page.evaluate(async (data) => {
    window.referenceFrames = {};
    for (const [name, base64] of Object.entries(data)) {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], {type: 'image/png'}));
      const c = new OffscreenCanvas(bitmap.width, bitmap.height);
      const g = c.getContext('2d');
      g.drawImage(bitmap, 0, 0);
      window.referenceFrames[name] = g.getImageData(0, 0, bitmap.width, bitmap.height);
    }
  }, data);
}

// How many pixels of a rectangle differ between the canvas and a reference frame. With
// ink, only pixels that are ink (light text) in either count, and only where they differ
// in being ink: the backdrop that scrolls under the status line then does not count.
function compareOnPage(page, reference, rect, ink = false) {
  return page.evaluate((reference, rect, ink) => {
    const canvas = document.getElementById('canvas');
    const now = canvas.getContext('2d').getImageData(rect.x, rect.y, rect.w, rect.h).data;
    const ref = window.referenceFrames[reference];
    const isInk = (d, i) => d[i] >= 200 && d[i + 1] >= 200 && d[i + 2] >= 200;
    let differing = 0;
    for (let y = 0; y < rect.h; ++y) {
      for (let x = 0; x < rect.w; ++x) {
        const i = (y * rect.w + x) * 4, j = ((rect.y + y) * ref.width + rect.x + x) * 4;
        if (ink) {
          if (isInk(now, i) !== isInk(ref.data, j)) ++differing;
        } else if (now[i] !== ref.data[j] || now[i + 1] !== ref.data[j + 1] || now[i + 2] !== ref.data[j + 2]) {
          ++differing;
        }
      }
    }
    return differing;
  }, reference, rect, ink);
}

// Waits until a rectangle of the canvas matches the reference within a few pixels (stars
// and ships of the title move across everything; a match is awaited until they have passed).
// A stage just entered: its score at 0, then Z held (and left held) until shots hit and
// the score leaves 0.
async function stageScoreRisesWithZ(page, what) {
  await waitForMatch(page, what, 'stage.png', rects.score, {seconds: 30, allowed: 2, ink: true});
  await page.keyboard.down('KeyZ');
  await waitFor('the score to rise with Z held', 90, async () => {
    const differing = await compareOnPage(page, 'stage.png', rects.score, true);
    return {ok: differing >= 10, detail: `${differing} pixels of the score differ from 0`};
  });
}

async function waitForMatch(page, what, reference, rect, {seconds = 20, allowed = 6, ink = false} = {}) {
  await waitFor(what, seconds, async () => {
    const differing = await compareOnPage(page, reference, rect, ink);
    return {ok: differing <= allowed, detail: `${differing} pixels of ${rect.w * rect.h} differ from ${reference}`};
  });
}

// Waits until the page's state (loading, ready, running, ended, failed) is the one given.
function waitForState(page, state, what, seconds) {
  return waitFor(what, seconds, () => page.evaluate(() => ({
    ok: window.varnelPage && window.varnelPage.state, detail: window.varnelPage && window.varnelPage.state})).then(
    (got) => ({ok: got.detail === state, detail: got.detail})));
}

// The middle of an element of the page, in the page's coordinates.
function middleOf(page, selector) {
  return page.evaluate((selector) => {
    const r = document.querySelector(selector).getBoundingClientRect();
    return {x: r.left + r.width / 2, y: r.top + r.height / 2};
  }, selector);
}

// From the page's gate to the options of a reloaded page: past the logo, "Option" on the title.
// With ink only the white text is compared, as at 16 bits the pictures' colours are not the
// harness's 8-bit ones: the entry not highlighted is then the one that shows the highlight,
// and the smoothed edges of the text, which fall on either side of white there, may differ.
async function toOptions(page, ink = false) {
  const at = ink ? {ink, allowed: 40} : {};
  await passGate(page);
  await press(page, 'KeyZ');
  await waitForMatch(page, 'the title after the reload', 'title.png', ink ? rects.titleOption : rects.titleStart, at);
  await press(page, 'ArrowDown');
  await waitForMatch(page, 'the title with "Option" highlighted', 'title-options.png',
                     ink ? rects.titleStart : rects.titleOption, at);
  await press(page, 'KeyZ');
}

// The native harness's folders, all in a temporary one of the test's own, so that no run
// touches a player's settings or replays.
const simHome = fs.mkdtempSync(path.join(os.tmpdir(), 'varnel-browser-home-'));
const simEnv = {...process.env, HOME: simHome, XDG_CONFIG_HOME: path.join(simHome, 'config'),
                XDG_DATA_HOME: path.join(simHome, 'data')};

// What the native harness says of a replay file: its exit status and its sentence (the
// last line of its error stream, without the program's name and the file's).
function nativeVerdict(sim, file) {
  const run = childProcess.spawnSync(sim, ['--replay', file, '--out', path.join(simHome, 'verdict')],
                                     {env: simEnv, timeout: 120000, encoding: 'utf8'});
  const line = run.stderr.trim().split('\n').pop() || '';
  return {status: run.status, sentence: line.replace(/^(varnel-sim|Varnel): /, '').split(file + ': ').join('')};
}

// A replay's bytes, changed on a copy, with the CRC-32 at its end made to match again:
// the file then passes every check but the one the change is for.
function altered(bytes, change) {
  const b = Buffer.from(bytes);
  change(b);
  b.writeUInt32LE(zlib.crc32(b.subarray(0, b.length - 4)), b.length - 4);
  return b;
}
// The start state's value of one field (its offset in the file), as docs/replays.md lays it out.
function startStateValueAt(b, field) {
  const checkpoints = b.readUInt32LE(60), size = b.readUInt32LE(72);
  for (let at = 76 + 8 * checkpoints; at < 76 + 8 * checkpoints + size;) {
    const n = b[at];
    if (b.toString('latin1', at + 1, at + 1 + n) === field) return at + 1 + n;
    at += 1 + n + 8;
  }
  throw new Error(`no ${field} in the replay's start state`);
}
const base64url = (bytes) => Buffer.from(bytes).toString('base64url');

// Whether an element is shown, whole, within the window (where a player looks).
function inView(page, selector) {
  return page.evaluate((selector) => {
    const e = document.querySelector(selector);
    const r = e.getBoundingClientRect();
    return {ok: !e.hidden && r.height > 0 && r.top >= 0 && r.bottom <= window.innerHeight && r.left >= 0 &&
                r.right <= window.innerWidth,
            detail: `${e.hidden ? 'hidden' : 'shown'} at y ${r.top.toFixed(0)} to ${r.bottom.toFixed(0)} of ` +
                    `${window.innerHeight}: ${e.textContent}`};
  }, selector);
}

// The rectangles the checks read (640 x 480 frame coordinates).
const rects = {
  whole: {x: 0, y: 0, w: 640, h: 480},
  titleStart: {x: 250, y: 248, w: 70, h: 22},
  titleOption: {x: 250, y: 298, w: 70, h: 22},
  optionsRows: {x: 95, y: 78, w: 200, h: 100},
  lifeValue: {x: 250, y: 116, w: 30, h: 22},
  depthValue: {x: 250, y: 76, w: 40, h: 22},
  score: {x: 90, y: 0, w: 72, h: 10},
};

// The page's storage, planted with entries of every kind a script, an old build or a damaged
// profile could leave: each wrong entry is dropped with one console line (and stays dropped),
// the good one beside it is taken, and the program starts.
async function storedEntries(browser, url, watchProblems) {
  const page = await (await browser.createBrowserContext()).newPage();
  watchProblems(page);
  const lines = [];
  page.on('console', (m) => {
    if (/^Varnel: .*dropped/.test(m.text())) lines.push(m.text());
  });
  const settingsFolder = '/home/web_user/.config/Orvindel';
  const replays = '/home/web_user/.local/share/Orvindel/Varnel/replays';
  const good = '[Varnel]\nLife=5\n';
  const settings = (files) => ['varnel.settings', JSON.stringify({...files, 'settings.ini': good})];
  const cases = [
    ['a name of ".."', ...settings({'..': 'x'}), 1],
    ['a name of "."', ...settings({'.': 'x'}), 1],
    ['a name with a separator', ...settings({'a/b': 'x'}), 1],
    ['an empty name', ...settings({'': 'x'}), 1],
    ['a hidden name', ...settings({'.x': 'x'}), 1],
    ['a name of 300 characters', ...settings({['n'.repeat(300)]: 'x'}), 1],
    ['a file that is no text', ...settings({'other.ini': 5}), 1],
    ['a file that is a list', ...settings({'other.ini': ['x']}), 1],
    ['a file of 3 MB', ...settings({'other.ini': 'x'.repeat(3 << 20)}), 1],
    ['a file of characters no byte is', ...settings({'other.ini': '\u0100'}), 1],
    ['two wrong entries', ...settings({'..': 'x', 'b/c': null}), 2],
    ['no JSON', 'varnel.settings', '{"settings.ini": ', 1],
    ['a list', 'varnel.settings', '["settings.ini"]', 1],
    ['a number', 'varnel.settings', '7', 1],
    ['null', 'varnel.settings', 'null', 1],
    ['a replay kept at a close, named ".."', 'varnel.closing-replays', JSON.stringify({'..': 'x'}), 1],
    ['a replay kept at a close, outside its folder', 'varnel.closing-replays', JSON.stringify({'../x.replay': 'x'}), 1],
    ['a replay kept at a close, no text', 'varnel.closing-replays', JSON.stringify({'x.replay': {}}), 1],
    ['replays kept at a close, no JSON', 'varnel.closing-replays', 'VARNELRP', 1],
  ];
  await page.goto(url, {waitUntil: 'load'});
  await waitForState(page, 'ready', 'the page to be ready for the planted entries', 60);
  for (const [what, key, value, dropped] of cases) {
    await page.evaluate((key, value) => {
      localStorage.clear();
      localStorage.setItem(key, value);
    }, key, value);
    lines.length = 0;
    await page.reload({waitUntil: 'load'});
    await waitForState(page, 'ready', `the page to be ready with ${what} planted`, 60);
    const seen = await page.evaluate((folder, replays, key) => {
      const read = (path) => { try { return new TextDecoder().decode(Module.FS.readFile(path)); } catch (e) { return null; } };
      const list = (path) => { try { return Module.FS.readdir(path).length - 2; } catch (e) { return 0; } };
      return {settings: read(folder + '/settings.ini'), replays: list(replays),
              outside: read('/home/web_user/.local/share/Orvindel/Varnel/x.replay'), left: localStorage.getItem(key)};
    }, settingsFolder, replays, key);
    const goodKept = !value.includes('Life=5') || seen.settings === good;
    if (lines.length !== dropped || !goodKept || seen.replays !== 0 || seen.outside !== null) {
      throw new Error(`with ${what} planted: ${JSON.stringify({...seen, lines})}`);
    }
    await passGate(page);
    await new Promise((r) => setTimeout(r, 1000));
    const state = await page.evaluate(() => window.varnelPage.state);
    if (state !== 'running') throw new Error(`with ${what} planted the program did not go on: ${state}`);
    // Dropped for good: the next load says nothing more.
    lines.length = 0;
    await page.reload({waitUntil: 'load'});
    await waitForState(page, 'ready', `the page to be ready again after ${what}`, 60);
    if (lines.length) throw new Error(`after ${what} was dropped, the next load says: ${lines.join(' | ')}`);
  }

  // The IndexedDB copy of the settings folder, with entries no store of the page makes (a
  // name of "..", a path outside the folder, a value that is no file): the page says it
  // could not read them all, and the program starts.
  await page.evaluate((folder) => new Promise((resolve, reject) => {
    const open = indexedDB.open(folder);
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const t = open.result.transaction(['FILE_DATA'], 'readwrite');
      const files = t.objectStore('FILE_DATA');
      files.put({timestamp: new Date(), mode: 33188, contents: new Uint8Array([1])}, folder + '/..');
      files.put({timestamp: new Date(), mode: 33188, contents: new Uint8Array([1])}, '/tmp/elsewhere/x');
      files.put(5, folder + '/other.ini');
      t.oncomplete = () => { open.result.close(); resolve(); };
      t.onerror = () => reject(t.error);
    };
  }), settingsFolder);
  await page.reload({waitUntil: 'load'});
  await passGate(page);
  await new Promise((r) => setTimeout(r, 1000));
  const withDamage = await page.evaluate(() => ({state: window.varnelPage.state, said: window.varnelPage.messages}));
  if (withDamage.state !== 'running' || !withDamage.said.some((m) => /could not all be read/.test(m))) {
    throw new Error(`with damaged IndexedDB entries: ${JSON.stringify(withDamage)}`);
  }
  // (closing the running game writes its settings: the next are planted at the gate)
  await page.reload({waitUntil: 'load'});
  await waitForState(page, 'ready', 'the page to be ready after the damaged IndexedDB entries', 60);

  // A colour depth that no display mode has, stored (the program's rule refuses it): the
  // game stops with the program's sentence, the page offers to reset the stored settings,
  // and after the reset the game starts.
  for (const depth of ['99999', '-8', 'sixteen']) {
    await page.evaluate((ini) => {
      localStorage.clear();
      localStorage.setItem('varnel.settings', JSON.stringify({'settings.ini': ini}));
    }, `[Varnel]\nbit=${depth}\n`);
    await page.reload({waitUntil: 'load'});
    await waitForState(page, 'ready', `the page to be ready with a stored colour depth of ${depth}`, 60);
    await page.click('#gate');
    await waitForState(page, 'failed', `the game to stop on a stored colour depth of ${depth}`, 30);
    const end = await page.evaluate(() => ({text: document.getElementById('failure-text').textContent,
                                            reset: !document.getElementById('reset-settings').hidden}));
    if (!/display mode 640 x 480 x -?\d+ is not supported/.test(end.text) || !end.reset) {
      throw new Error(`the end after a stored colour depth of ${depth}: ${JSON.stringify(end)}`);
    }
  }
  await Promise.all([page.waitForNavigation({waitUntil: 'load'}), page.click('#reset-settings')]);
  await passGate(page);
  await new Promise((r) => setTimeout(r, 2000));
  const after = await page.evaluate(() => ({state: window.varnelPage.state, stored: localStorage.getItem('varnel.settings')}));
  if (after.state !== 'running' || /bit=sixteen/.test(after.stored || '')) {
    throw new Error(`after the stored settings were reset: ${JSON.stringify(after)}`);
  }
  await page.browserContext().close();
}

// A site rebuilt with a changed page, on a host whose answers the HTTP cache may keep (an
// hour's max-age, Last-Modified): the new worker's cache holds the new page, which shows
// after the update, offline too.
async function siteUpdate(browser, siteDir, watchProblems) {
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'varnel-site-'));
  const server = await chromium.serve(copy, {cached: true});
  try {
    fs.cpSync(siteDir, copy, {recursive: true});
    const url = `http://127.0.0.1:${server.address().port}/`;
    const page = await (await browser.createBrowserContext()).newPage();
    watchProblems(page);
    const kept = (title) => waitFor(`the offline copy to hold the page titled "${title}"`, 30, () => page.evaluate(
      async (title) => {
        const names = (await caches.keys()).filter((n) => n.startsWith('varnel-'));
        const hit = names.length === 1 ? await (await caches.open(names[0])).match('index.html') : null;
        const text = hit ? await hit.text() : '';
        return {ok: text.includes(`<title>${title}</title>`), detail: `${names.join(', ')}: ${/<title>.*<\/title>/.exec(text)}`};
      }, title));
    await page.goto(url, {waitUntil: 'load'});
    await kept('Varnel');
    const index = path.join(copy, 'index.html');
    fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('<title>Varnel</title>', '<title>Varnel rebuilt</title>'));
    childProcess.execFileSync(path.join(__dirname, '..', '..', 'scripts', 'web-worker.sh'), [copy]);
    await page.reload({waitUntil: 'load'});
    await kept('Varnel rebuilt');
    await page.setOfflineMode(true);
    await page.reload({waitUntil: 'load'});
    const title = await page.title();
    if (title !== 'Varnel rebuilt') throw new Error(`after the update the page offline is titled "${title}"`);
    await page.browserContext().close();
  } finally {
    server.close();
    fs.rmSync(copy, {recursive: true, force: true});
  }
}

async function run() {
  // The harness's frames for the comparisons.
  const refDir = fs.mkdtempSync(path.join(os.tmpdir(), 'varnel-frames-'));
  childProcess.execFileSync(path.join(nativeBuild, 'bin', 'varnel-sim'),
                            ['--scenario', path.join(__dirname, 'browser_frames.scn'), '--out', refDir],
                            {stdio: 'inherit', timeout: 120000, env: simEnv});

  // A game recorded by the native harness, and the last frame its playback shows.
  const replayDir = fs.mkdtempSync(path.join(os.tmpdir(), 'varnel-replay-'));
  const sim = path.join(nativeBuild, 'bin', 'varnel-sim');
  const game = childProcess.execFileSync('bash', ['-c', '. "$0"; game ""', path.join(__dirname, '..', 'replay_game.sh')]);
  fs.writeFileSync(path.join(replayDir, 'game.scn'), game);
  fs.writeFileSync(path.join(replayDir, 'last.scn'), 'wait exit\nshot replay-last.png\n');
  childProcess.execFileSync(sim, ['--scenario', path.join(replayDir, 'game.scn'), '--out', path.join(replayDir, 'rec'),
                                  '--replays', path.join(replayDir, 'replays')], {stdio: 'inherit', timeout: 120000,
                                                                                  env: simEnv});
  const replayFile = path.join(replayDir, 'replays', fs.readdirSync(path.join(replayDir, 'replays'))[0]);
  childProcess.execFileSync(sim, ['--replay', replayFile, '--scenario', path.join(replayDir, 'last.scn'),
                                  '--out', refDir], {stdio: 'inherit', timeout: 120000, env: simEnv});

  const recorded = fs.readFileSync(replayFile);

  const server = await chromium.serve(siteDir);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const {browser, profile} = await chromium.launch();
  const problems = [];
  let page;
  try {
    const watchProblems = (p) => {
      p.setDefaultTimeout(60000);
      p.on('console', (m) => {
        if (m.type() === 'error') problems.push('console error: ' + m.text());
      });
      p.on('pageerror', (e) => problems.push('page error: ' + e.message));
      p.on('requestfailed', (r) => problems.push('request failed: ' + r.url()));
      p.on('response', (r) => {
        if (r.status() >= 400) problems.push(`HTTP ${r.status()} for ${r.url()}`);
      });
    };
    page = await browser.newPage();
    watchProblems(page);

    // A game pad as the Gamepad API shows one, idle until the test moves it; every load
    // of the page has it, so the start-up always finds it.
    const padOnEveryLoad = (p) => p.evaluateOnNewDocument(() => {
      const pad = {id: 'test pad', index: 0, connected: true, mapping: 'standard', timestamp: 1,
                   axes: [0, 0, 0, 0], buttons: Array.from({length: 16}, () => ({pressed: false, touched: false, value: 0}))};
      window.testPad = pad;
      navigator.getGamepads = () => [pad, null, null, null];
    });
    await padOnEveryLoad(page);
    // A browser's rule for sound, kept on the test's own account: a page's audio starts
    // suspended, and runs only once the page has had a gesture (a click, a tap or a key
    // other than a modifier or Escape). Headless Chromium suspends a context made before
    // any input too, but the test's own calls into the page count as gestures to it.
    const soundRuleOnEveryLoad = (p) => p.evaluateOnNewDocument(() => {
      let gesture = false;
      const take = (e) => {
        if (e.isTrusted && !(e.type === 'keydown' && ['Shift', 'Control', 'Alt', 'Meta', 'Escape'].includes(e.key))) {
          gesture = true;
        }
      };
      for (const type of ['keydown', 'mousedown', 'pointerup', 'touchend']) window.addEventListener(type, take, true);
      const Real = window.AudioContext;
      window.AudioContext = class extends Real {
        constructor(...args) {
          super(...args);
          if (!gesture) super.suspend();
        }
        resume() {
          return gesture ? super.resume() : Promise.resolve();
        }
      };
    });
    await soundRuleOnEveryLoad(page);
    await page.goto(url, {waitUntil: 'load'});
    await loadReferences(page, refDir);
    // Keys that are no gesture leave the gate closed (they would not start the sound);
    // the download's progress was shown meanwhile.
    await waitForState(page, 'ready', 'the page to be ready at the gate', 60);
    for (const key of ['Shift', 'Control', 'Escape']) await press(page, key);
    await new Promise((r) => setTimeout(r, 300));
    await waitFor('the gate to stay closed for Shift, Control and Escape, the progress shown', 1, () => page.evaluate(
      () => ({ok: window.varnelPage.state === 'ready' && document.getElementById('loading-bar').max > 100000,
              detail: `${window.varnelPage.state}, ${document.getElementById('loading-bar').max} bytes`})));
    // Tab moves the focus to the replay chooser; a key there still passes the gate (Q, which
    // the game does not read).
    await press(page, 'Tab');
    const focused = await page.evaluate(() => document.activeElement && document.activeElement.id);
    if (focused !== 'replay-file') throw new Error(`Tab at the gate focused ${focused}, not the replay chooser`);
    await press(page, 'KeyQ');
    await waitForState(page, 'running', 'a key to pass the gate with the focus on the replay chooser', 10);

    // The logo: the whole frame as the harness drew it.
    const logoMs = await page.evaluate(() => new Promise((resolve, reject) => {
      const canvas = document.getElementById('canvas');
      const g = canvas.getContext('2d');
      const ref = window.referenceFrames['logo.png'].data;
      const started = window.varnelPage.gateTime;
      const give = setTimeout(() => reject(new Error('no logo frame within 20 s of the gate')), 20000);
      const look = () => {
        const d = g.getImageData(0, 0, 640, 480).data;
        let same = d.length === ref.length;
        for (let i = 0; same && i < d.length; i += 4)
          same = d[i] === ref[i] && d[i + 1] === ref[i + 1] && d[i + 2] === ref[i + 2];
        if (same) {
          clearTimeout(give);
          resolve(performance.now() - started);
        } else {
          requestAnimationFrame(look);
        }
      };
      look();
    }));
    if (figures) console.log(`figure: gate to first logo frame ${logoMs.toFixed(0)} ms`);

    // The title (Z skips the logo), its highlight moved to "Option", then the options.
    await press(page, 'KeyZ');
    await waitForMatch(page, 'the title with "Start" highlighted', 'title.png', rects.titleStart);
    await press(page, 'ArrowDown');
    await waitForMatch(page, 'the title with "Option" highlighted', 'title-options.png', rects.titleOption);
    await press(page, 'KeyZ');
    await waitForMatch(page, 'the options screen', 'options.png', rects.optionsRows, {allowed: 12});
    // "Life" raised from 4 to 5.
    await press(page, 'ArrowDown');
    await press(page, 'ArrowRight');
    await waitForMatch(page, '"Life" shown as 5', 'options-life5.png', rects.lifeValue, {seconds: 10});
    // "Exit" back to the title (its highlight back on "Start"), and into the stage.
    await press(page, 'ArrowDown');
    await press(page, 'KeyZ');
    await waitForMatch(page, 'the title again, "Start" highlighted', 'title.png', rects.titleStart);
    await press(page, 'KeyZ');
    await stageScoreRisesWithZ(page, 'the stage with the score at 0');
    await page.keyboard.up('KeyZ');

    // Out of the stage (pause, Escape, the results), then "Exit" on the title ends the
    // game, which writes the settings; the page stores them and says the game has ended.
    await press(page, 'KeyV');
    await new Promise((r) => setTimeout(r, 300));
    await press(page, 'Escape');
    await new Promise((r) => setTimeout(r, 1000));
    // Z leaves the results; it is pressed again only while the title has not come.
    let onTitle = false;
    for (let attempt = 0; attempt < 5 && !onTitle; ++attempt) {
      await press(page, 'KeyZ');
      onTitle = await waitForMatch(page, 'the title after the results', 'title.png', rects.titleStart, {seconds: 3})
                    .then(() => true, () => false);
    }
    if (!onTitle) await waitForMatch(page, 'the title after the results', 'title.png', rects.titleStart);
    await press(page, 'ArrowUp');  // from "Start" up to "Exit"
    await press(page, 'KeyZ');
    await waitFor('the page to say the game has ended, the settings stored', 20, () => page.evaluate(() => ({
      ok: window.varnelPage.state === 'ended' && window.varnelPage.settingsStores > 0 &&
          !document.getElementById('ended').hidden,
      detail: `${window.varnelPage.state}, ${window.varnelPage.settingsStores} stores`,
    })));

    // After a reload the game played is listed from the page's storage, with the scores
    // table, and the options show the stored "Life".
    await page.reload({waitUntil: 'load'});
    await loadReferences(page, refDir);
    await waitForState(page, 'ready', 'the page to be ready at the gate', 60);
    const listed = await page.evaluate(() => ({
      rows: [...document.querySelectorAll('#games-list tbody tr')].map((r) => [...r.cells].map((c) => c.textContent)),
      scores: document.getElementById('scores').textContent,
    }));
    if (listed.rows.length !== 1 || listed.rows[0][0] !== '0' || listed.rows[0][1] !== 'A' ||
        !/^rank +score/.test(listed.scores) || listed.scores.trim().split('\n').length !== 2) {
      throw new Error(`the kept game is not listed as played: ${JSON.stringify(listed)}`);
    }
    // The kept games' columns are in the scores table's order, and their "watch" button is
    // legible: a contrast of 4.5:1 at the least between its text and its background.
    const looks = await page.evaluate(() => {
      const luminance = (colour) => {
        const [r, g, b] = colour.match(/[\d.]+/g).slice(0, 3).map((c) => {
          const v = Number(c) / 255;
          return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
        });
        return 0.2126 * r + 0.7152 * g + 0.0722 * b;
      };
      const button = document.querySelector('#games-list button');
      const style = getComputedStyle(button);
      const [a, b] = [luminance(style.color), luminance(style.backgroundColor)].sort((x, y) => y - x);
      return {contrast: (a + 0.05) / (b + 0.05), background: style.backgroundColor,
              columns: [...document.querySelectorAll('#games-list th')].map((h) => h.textContent).filter((t) => t),
              scores: document.getElementById('scores').textContent.split('\n')[0].trim().split(/\s{2,}/).slice(1)};
    });
    if (looks.contrast < 4.5 || /rgba\(.*, 0\)/.test(looks.background) ||
        JSON.stringify(looks.columns) !== JSON.stringify(looks.scores)) {
      throw new Error(`the kept games' look: ${JSON.stringify(looks)}`);
    }
    await toOptions(page);
    await waitForMatch(page, 'the options after the reload, "Life" at 5', 'options-life5.png', rects.lifeValue,
                       {seconds: 10});
    // "Life" raised to 6, and the tab reloaded at once: closing it wrote the settings.
    await press(page, 'ArrowDown');
    await press(page, 'ArrowRight');
    await waitForMatch(page, '"Life" shown as 6', 'options-life6.png', rects.lifeValue, {seconds: 10});
    await page.reload({waitUntil: 'load'});
    await loadReferences(page, refDir);
    await toOptions(page);
    await waitForMatch(page, 'the options after closing the tab, "Life" at 6', 'options-life6.png', rects.lifeValue,
                       {seconds: 10});
    // The colour depth chosen (8 to 16 bits), and the tab reloaded at once: the game comes
    // back at 16 bits; then 8 bits again, which the next reload keeps for the rest. The
    // options open on "color bit".
    await press(page, 'ArrowRight');
    await waitForMatch(page, '"color bit" shown as 16', 'options-depth16.png', rects.depthValue,
                       {seconds: 10, ink: true});
    await page.reload({waitUntil: 'load'});
    await loadReferences(page, refDir);
    await toOptions(page, true);
    await waitForMatch(page, 'the options after closing the tab, "color bit" at 16', 'options-depth16.png',
                       rects.depthValue, {seconds: 10, ink: true, allowed: 25});
    await press(page, 'ArrowRight');
    await waitForMatch(page, '"color bit" shown as 8 again', 'options.png', rects.depthValue,
                       {seconds: 10, ink: true, allowed: 25});

    // A replay chosen on the page: it plays at its own pace to the last frame the harness
    // showed of it, which stays until Escape ends it.
    await page.reload({waitUntil: 'load'});
    await loadReferences(page, refDir);
    await waitFor('the page to be ready for a replay', 60, () => page.evaluate(() => ({
      ok: window.varnelPage.state === 'ready', detail: window.varnelPage.state})));
    // Files the program refuses first: each gets the program's reason at the gate, which
    // stays open (a file of 3 MiB is refused from its first 1 MiB and a byte).
    const refusedFiles = [['cut.replay', recorded.subarray(0, 67)], ['large.replay', Buffer.alloc(3 << 20)]];
    for (const [name, bytes] of refusedFiles) {
      const file = path.join(replayDir, name);
      fs.writeFileSync(file, bytes);
      const native = nativeVerdict(sim, file);
      await (await page.$('#replay-file')).uploadFile(file);
      await waitFor(`the gate to refuse the chosen ${name} with "${native.sentence}"`, 10, async () => {
        const seen = await page.evaluate(() => ({state: window.varnelPage.state,
                                                 problem: document.getElementById('gate-problem').textContent}));
        return {ok: native.status === 2 && seen.state === 'ready' &&
                    seen.problem === `${name} holds no replay this game can play (${native.sentence}).`,
                detail: JSON.stringify(seen)};
      });
    }
    await (await page.$('#replay-file')).uploadFile(replayFile);
    await waitFor('the replay to start', 10, () => page.evaluate(() => ({
      ok: window.varnelPage.state === 'running', detail: window.varnelPage.state})));
    await waitForMatch(page, 'the replay\'s last frame', 'replay-last.png', rects.whole, {seconds: 90, allowed: 0});
    await press(page, 'Escape');
    await waitFor('the page to say the replay has ended', 20, () => page.evaluate(() => ({
      ok: window.varnelPage.state === 'ended', detail: window.varnelPage.state})));

    // The kept game's download is its file, and its link carries the same bytes; opened,
    // the link plays it once the gate is passed.
    await page.reload({waitUntil: 'load'});
    await waitForState(page, 'ready', 'the page to be ready with its list', 60);
    const kept = await page.evaluate(async () => {
      const download = document.querySelector('#games-list a[download]');
      const link = document.querySelector('#games-list a[href*="#replay="]');
      const bytes = new Uint8Array(await (await fetch(download.href)).arrayBuffer());
      let text = '';
      for (const b of bytes) text += String.fromCharCode(b);
      const asLink = btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
      return {name: download.download, size: bytes.length, link: link.href, same: link.href.endsWith('#replay=' + asLink)};
    });
    if (!/^\d{4}-\d\d-\d\d_.*\.replay$/.test(kept.name) || kept.size < 76 || !kept.same) {
      throw new Error(`the kept game's download or link is not its file: ${JSON.stringify({...kept, link: undefined})}`);
    }
    await page.goto('about:blank');
    await page.goto(kept.link, {waitUntil: 'load'});
    await waitForState(page, 'ready', 'the page to be ready with the linked replay', 60);
    await passGate(page);
    await waitFor('the linked replay to play', 20, () => page.evaluate(() => ({
      ok: window.varnelPage.replayName === 'the linked replay' && window.varnelPage.state === 'running',
      detail: `${window.varnelPage.replayName}, ${window.varnelPage.state}`})));
    // Escape ends it once the playback has come past the start-up: it is pressed until then.
    let ended = false;
    for (let attempt = 0; attempt < 10 && !ended; ++attempt) {
      await press(page, 'Escape');
      ended = await waitForState(page, 'ended', 'the linked replay to end on Escape', 2).then(() => true, () => false);
    }
    if (!ended) await waitForState(page, 'ended', 'the linked replay to end on Escape', 2);
    // Bad or foreign links: a sentence each, at the gate and in the window (a large one
    // here), the gate as usual, and nothing of the link in the page. Every file the native
    // program refuses (exit 2) gets the program's own reason.
    await page.setViewport({width: 1280, height: 1024});
    const crafted = [
      ['other stage scripts', altered(recorded, (b) => { b[16] ^= 1; })],
      ['a start state that is not the header\'s', altered(recorded, (b) => {
        const at = startStateValueAt(b, 'lifeSetting');
        b.writeDoubleLE(b.readDoubleLE(at) + 1, at);
      })],
      ['bytes that are no replay', Buffer.alloc(18)],
      ['a replay cut short', recorded.subarray(0, 67)],
      ['more bytes than any replay', Buffer.concat([recorded, Buffer.alloc(1 << 20)])],
      ['a few bytes that announce a huge journal', Buffer.from(fs.readFileSync(
        path.join(__dirname, '..', '..', 'fuzz', 'corpus', 'replay', 'tiny_file_huge_journal.hex'), 'utf8')
        .replace(/#.*$/gm, '').replace(/\s/g, ''), 'hex')],
    ];
    const links = [['markup', '%3Cimg%20src%3Dx%20onerror%3Dalert(1)%3E', null]];
    for (const [what, bytes] of crafted) {
      const file = path.join(replayDir, 'crafted.replay');
      fs.writeFileSync(file, bytes);
      const native = nativeVerdict(sim, file);
      if (native.status !== 2 || !native.sentence) throw new Error(`the harness on ${what}: ${JSON.stringify(native)}`);
      links.push([what, base64url(bytes), native.sentence]);
    }
    for (const [what, fragment, reason] of links) {
      await page.goto('about:blank');
      await page.goto(url + '#replay=' + fragment, {waitUntil: 'load'});
      await waitForState(page, 'ready', `the page to be ready after a link of ${what}`, 60);
      const seen = await page.evaluate(() => ({
        problem: document.getElementById('gate-problem').hidden ? '' : document.getElementById('gate-problem').textContent,
        images: document.querySelectorAll('img').length, replay: !!window.varnelPage.replay}));
      if (!seen.problem.startsWith('This link holds no replay this game can play (') || seen.images || seen.replay ||
          (reason && !seen.problem.includes(`(${reason})`))) {
        throw new Error(`a link of ${what}, which the program refuses with "${reason}": ${JSON.stringify(seen)}`);
      }
      await waitFor(`the sentence on a link of ${what} at the gate, in the window`, 1, () => inView(page, '#gate-problem'));
    }

    // A link the checks let through, whose playback departs (a checkpoint altered): the
    // end screen gives the program's sentence, and offers the game without the link.
    const departing = altered(recorded, (b) => { b[76] ^= 1; });
    const departingFile = path.join(replayDir, 'departing.replay');
    fs.writeFileSync(departingFile, departing);
    const departs = nativeVerdict(sim, departingFile);
    if (!/^the replay departs at frame \d+/.test(departs.sentence)) {
      throw new Error(`the harness on a departing replay: ${JSON.stringify(departs)}`);
    }
    await page.goto('about:blank');
    await page.goto(url + '#replay=' + base64url(departing), {waitUntil: 'load'});
    await passGate(page);
    await waitForState(page, 'failed', 'the departing replay to fail', 60);
    const end = await page.evaluate(() => ({
      text: document.getElementById('failure-text').textContent,
      without: !document.getElementById('without-link').hidden}));
    if (end.text !== departs.sentence || !end.without) {
      throw new Error(`the end of a departing link, where the program says "${departs.sentence}": ${JSON.stringify(end)}`);
    }
    await Promise.all([page.waitForNavigation({waitUntil: 'load'}), page.click('#without-link')]);
    await waitForState(page, 'ready', 'the page without the link to be ready', 60);
    const without = await page.evaluate(() => ({hash: location.hash, replay: !!window.varnelPage.replay,
                                                 problem: !document.getElementById('gate-problem').hidden}));
    if (without.hash || without.replay || without.problem) {
      throw new Error(`the page started without the link: ${JSON.stringify(without)}`);
    }

    // A pad the Gamepad API shows: its BT0 passes the gate, the start-up finds the pad,
    // BT0 on the logo goes on to the title (at once, where the logo would stay 5 s; the
    // title waits for its release), and its stick moves the title's highlight. The stick's
    // first reading after the start is SDL's resting value for it, as a real stick's
    // slight play gives it; then it is pushed. The page is a new one of its own browser
    // context, on which nothing was ever clicked, as a pad-only player's is.
    await page.close();
    page = await (await browser.createBrowserContext()).newPage();
    watchProblems(page);
    await padOnEveryLoad(page);
    await soundRuleOnEveryLoad(page);
    await page.goto(url, {waitUntil: 'load'});
    await loadReferences(page, refDir);
    await waitFor('the page to be ready at the gate', 60, () => page.evaluate(() => ({
      ok: window.varnelPage.state === 'ready', detail: window.varnelPage.state})));
    await setPad(page, {button: 0, down: true});
    await waitFor('the pad\'s BT0 to pass the gate', 10, () => page.evaluate(() => ({
      ok: window.varnelPage.state === 'running', detail: window.varnelPage.state})));
    await setPad(page, {button: 0, down: false});
    await waitForMatch(page, 'the logo after the pad\'s gate', 'logo.png', rects.whole, {seconds: 20, allowed: 0});
    // A pad's button is no gesture: the sound waits, and the notice says what starts it.
    await waitFor('the sound\'s notice after the pad\'s gate', 10, () => page.evaluate(() => ({
      ok: window.varnelPage.soundState === 'suspended' && !document.getElementById('sound-notice').hidden,
      detail: window.varnelPage.soundState})));
    await setPad(page, {button: 0, down: true});
    await new Promise((r) => setTimeout(r, 150));
    await setPad(page, {button: 0, down: false});
    await waitForMatch(page, 'the title at once after BT0 on the logo', 'title.png', rects.titleStart, {seconds: 3});
    await setPad(page, {axis: 1, value: 0.01});
    await new Promise((r) => setTimeout(r, 150));
    await setPad(page, {axis: 1, value: 1});
    await waitForMatch(page, 'the title\'s highlight moved down by the stick', 'title-options.png', rects.titleOption,
                       {seconds: 5});
    await setPad(page, {axis: 1, value: 0});
    // A click starts the sound, and the notice goes; M mutes it (no notice then), kept in the
    // page's storage, and M again turns it back on.
    await page.click('#sound-notice');
    const sound = (state, muted, what) => waitFor(what, 10, () => page.evaluate((state, muted) => ({
      ok: window.varnelPage.soundState === state && document.getElementById('sound-notice').hidden &&
          localStorage.getItem('varnel.muted') === muted,
      detail: `${window.varnelPage.soundState}, muted ${localStorage.getItem('varnel.muted')}`}), state, muted));
    await sound('running', null, 'the sound to run after a click on its notice');
    await press(page, 'KeyM');
    await sound('suspended', '1', 'M to mute the sound');
    // Muted, the program mixes nothing: no chunk joins the page's audio queue.
    const queued = () => page.evaluate(() => window.Module.varnelSound.chunks);
    const whileMuted = await queued();
    await new Promise((r) => setTimeout(r, 500));
    if (await queued() !== whileMuted) throw new Error('the program went on mixing while the sound was muted');
    await press(page, 'KeyM');
    await sound('running', '0', 'M again to turn the sound back on');

    // Last, as it leaves the tab as the background left it: back up to "Start", into the
    // stage with Z held, then the page frozen for 3 s as a browser freezes a tab in the
    // background, and shown again; the stage goes on where it was, and no error is
    // reported (the audio included). A 2-second pacing window starts afresh after the gap.
    // (the title moves its highlight once a pass and waits for the stick's release first)
    let onStart = false;
    for (let attempt = 0; attempt < 5 && !onStart; ++attempt) {
      await press(page, 'ArrowUp');
      onStart = await waitForMatch(page, 'the title with "Start" highlighted again', 'title.png', rects.titleStart,
                                   {seconds: 2}).then(() => true, () => false);
    }
    if (!onStart) await waitForMatch(page, 'the title with "Start" highlighted again', 'title.png', rects.titleStart);
    await press(page, 'KeyZ');
    await stageScoreRisesWithZ(page, 'the stage from the pad\'s title');
    // The stage's sound reaches the page's audio: chunks join its queue as the game plays,
    // and the shots are heard (the loudest sample of the chunks in its buffers is far from silence).
    const soundFigures = () => page.evaluate(() => {
      const s = window.Module.varnelSound;
      return {chunks: s.chunks, peak: s.loudest(), state: s.context.state};
    });
    const soundBefore = await soundFigures();
    await waitFor('the stage\'s sound in the page\'s audio', 10, async () => {
      const now = await soundFigures();
      return {ok: now.chunks >= soundBefore.chunks + 20 && now.peak >= 1000, detail: JSON.stringify(now)};
    });
    // A timer of the page's own measures its longest gap, to show that the freeze held.
    await page.evaluate(() => {
      window.testGap = {last: performance.now(), longest: 0};
      setInterval(() => {
        const now = performance.now();
        window.testGap.longest = Math.max(window.testGap.longest, now - window.testGap.last);
        window.testGap.last = now;
      }, 50);
    });
    const lifecycle = await page.target().createCDPSession();
    const beforeFreeze = await canvasSum(page);
    const scoreBefore = await scoreSum(page);
    await lifecycle.send('Page.setWebLifecycleState', {state: 'frozen'});
    await new Promise((r) => setTimeout(r, 3000));
    await lifecycle.send('Page.setWebLifecycleState', {state: 'active'});
    await page.bringToFront();  // shown again and in front, as a tab the player comes back to
    // Headless Chromium leaves a page hidden after a freeze; focus emulation shows it again
    // (the page shows its pictures on animation frames, which only a shown page has).
    await lifecycle.send('Emulation.setFocusEmulationEnabled', {enabled: true});
    await waitFor('the stage to go on after the tab was hidden', 10, async () => {
      const now = await canvasSum(page);
      return {ok: now !== beforeFreeze, detail: `canvas sum ${now}, before the freeze ${beforeFreeze}`};
    });
    await waitFor('the score to rise again after the tab was shown', 30, async () => {
      const now = await scoreSum(page);
      return {ok: now !== scoreBefore, detail: `score's pixel sum ${now}, before the freeze ${scoreBefore}`};
    });
    const gap = await page.evaluate(() => window.testGap.longest);
    if (gap < 2500) throw new Error(`the page was not frozen: its timers' longest gap was ${gap.toFixed(0)} ms`);
    await lifecycle.detach();
    await page.keyboard.up('KeyZ');

    // The tab reloaded in the middle of the stage: the game is kept as the native window
    // keeps one closed in a game, marked as ended early, and the harness plays it through.
    await page.reload({waitUntil: 'load'});
    await waitForState(page, 'ready', 'the page to be ready after a reload in the stage', 60);
    const cut = await page.evaluate(async () => {
      const rows = [...document.querySelectorAll('#games-list tbody tr')];
      const download = document.querySelector('#games-list a[download]');
      const bytes = download ? new Uint8Array(await (await fetch(download.href)).arrayBuffer()) : new Uint8Array();
      return {rows: rows.length, bytes: [...bytes]};
    });
    const cutFile = path.join(replayDir, 'cut.replay');
    fs.writeFileSync(cutFile, Buffer.from(cut.bytes));
    const cutPlays = nativeVerdict(sim, cutFile);
    if (cut.rows !== 1 || cut.bytes.length < 80 || !(cut.bytes[10] & 2) || cutPlays.status !== 0) {
      throw new Error(`the game cut by the reload: ${cut.rows} kept, ${cut.bytes.length} bytes, flags ` +
                      `${cut.bytes[10]}, the harness says ${JSON.stringify(cutPlays)}`);
    }

    // A phone: 390 x 844 at three device pixels to one, touch and nothing else. No part of
    // the page is wider than the screen, the picture is as wide as it, and the touch pad
    // plays: a tap passes the gate, BT0 leaves the logo, the stick moves the title's
    // highlight. Held sideways the picture fills the screen's height.
    const phone = await browser.newPage();
    watchProblems(phone);
    const upright = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
    await phone.setViewport(upright);
    await phone.goto(url, {waitUntil: 'load'});
    await loadReferences(phone, refDir);
    await waitForState(phone, 'ready', 'the phone\'s page to be ready', 60);
    const layout = (p) => p.evaluate(() => ({
      page: document.documentElement.scrollWidth, screen: window.innerWidth, height: window.innerHeight,
      picture: document.getElementById('canvas').getBoundingClientRect().width,
      pictureHeight: document.getElementById('canvas').getBoundingClientRect().height,
      pad: !document.getElementById('touch-pad').hidden}));
    const up = await layout(phone);
    if (up.page > up.screen || up.picture < up.screen - 1 || !up.pad) {
      throw new Error(`the phone's page upright: ${JSON.stringify(up)}`);
    }
    // The tables fit the phone (they would otherwise scroll in their boxes), and the phone
    // is not told to drop files onto the page.
    const tables = await phone.evaluate(() => {
      const fits = (e) => e.scrollWidth <= e.clientWidth;
      return {scores: fits(document.getElementById('scores').parentElement),
              games: fits(document.getElementById('games-list').parentElement),
              rows: document.querySelectorAll('#games-list tbody tr').length,
              drop: document.getElementById('replay-drop').getClientRects().length};
    });
    if (!tables.scores || !tables.games || !tables.rows || tables.drop) {
      throw new Error(`the phone's tables and gate: ${JSON.stringify(tables)}`);
    }
    await phone.tap('#gate');
    await waitForState(phone, 'running', 'a tap to pass the gate', 10);
    await waitForMatch(phone, 'the logo on the phone', 'logo.png', rects.whole, {seconds: 20, allowed: 0});
    // A touch held as a finger holds it, long enough for a pass of the game to see it.
    const bt0 = await middleOf(phone, '[data-button="0"]');
    await phone.touchscreen.touchStart(bt0.x, bt0.y);
    await new Promise((r) => setTimeout(r, 150));
    await phone.touchscreen.touchEnd();
    await waitForMatch(phone, 'the title after the touch pad\'s BT0', 'title.png', rects.titleStart, {seconds: 5});
    const stick = await middleOf(phone, '#touch-stick');
    await phone.touchscreen.touchStart(stick.x, stick.y);
    await phone.touchscreen.touchMove(stick.x, stick.y + 60);
    await waitForMatch(phone, 'the title\'s highlight moved down by the touch stick', 'title-options.png',
                       rects.titleOption, {seconds: 5});
    await phone.touchscreen.touchEnd();
    // Back up to "Start", into the stage with BT0, paused with BT3, and BT4 quits from the
    // pause: the results, which BT0 leaves for the title.
    const tap = async (button) => {
      const at = await middleOf(phone, `[data-button="${button}"]`);
      await phone.touchscreen.touchStart(at.x, at.y);
      await new Promise((r) => setTimeout(r, 150));
      await phone.touchscreen.touchEnd();
      await new Promise((r) => setTimeout(r, 150));
    };
    // (the title moves its highlight on every pass while the stick is held: it is pushed
    // briefly, as often as it takes)
    let backOnStart = false;
    for (let attempt = 0; attempt < 5 && !backOnStart; ++attempt) {
      await new Promise((r) => setTimeout(r, 300));
      await phone.touchscreen.touchStart(stick.x, stick.y);
      await phone.touchscreen.touchMove(stick.x, stick.y - 60);
      await new Promise((r) => setTimeout(r, 100));
      await phone.touchscreen.touchEnd();
      backOnStart = await waitForMatch(phone, 'the title\'s highlight moved up by the touch stick', 'title.png',
                                       rects.titleStart, {seconds: 2}).then(() => true, () => false);
    }
    if (!backOnStart) {
      await waitForMatch(phone, 'the title\'s highlight moved up by the touch stick', 'title.png', rects.titleStart);
    }
    await tap(0);
    await waitForMatch(phone, 'the stage from the touch pad', 'stage.png', rects.score, {seconds: 30, allowed: 2,
                                                                                           ink: true});
    await tap(3);
    await new Promise((r) => setTimeout(r, 300));
    await tap(4);
    await new Promise((r) => setTimeout(r, 1000));
    let quit = false;
    for (let attempt = 0; attempt < 5 && !quit; ++attempt) {
      await tap(0);
      quit = await waitForMatch(phone, 'the title after BT4 quit the paused stage', 'title.png', rects.titleStart,
                                {seconds: 3}).then(() => true, () => false);
    }
    if (!quit) await waitForMatch(phone, 'the title after BT4 quit the paused stage', 'title.png', rects.titleStart);
    await phone.setViewport({...upright, width: 844, height: 390});
    await new Promise((r) => setTimeout(r, 300));
    const sideways = await layout(phone);
    if (sideways.page > sideways.screen || sideways.pictureHeight < sideways.height - 1) {
      throw new Error(`the phone's page sideways: ${JSON.stringify(sideways)}`);
    }
    // Sideways too, a refused link's sentence shows at the gate, on the screen.
    await phone.goto('about:blank');
    await phone.goto(url + '#replay=' + base64url(Buffer.alloc(18)), {waitUntil: 'load'});
    await waitForState(phone, 'ready', 'the phone\'s page to be ready with a bad link', 60);
    await waitFor('the bad link\'s sentence on the phone held sideways', 1, () => inView(phone, '#gate-problem'));
    await phone.close();

    // Neither a fine pointer (which goes with a keyboard), nor a pad, nor touch, as the page
    // reads them: the sentence says what the page needs, and a key pressed, which shows
    // there is a keyboard after all, takes it away.
    const bare = await browser.newPage();
    watchProblems(bare);
    await bare.evaluateOnNewDocument(() => {
      const real = window.matchMedia.bind(window);
      window.matchMedia = (query) => (/any-pointer:\s*fine/.test(query)
          ? {matches: false, media: query, addEventListener() {}, removeEventListener() {}}
          : real(query));
      navigator.getGamepads = () => [null, null, null, null];
    });
    await bare.goto(url, {waitUntil: 'load'});
    await waitForState(bare, 'ready', 'the page with no keyboard, pad or touch to be ready', 60);
    const needs = () => bare.evaluate(() => {
      const p = document.getElementById('needs');
      return {ok: !p.hidden && p.getClientRects().length > 0, detail: p.hidden ? 'hidden' : p.textContent};
    });
    await waitFor('the sentence saying a keyboard, a pad or a touch screen is needed', 5, async () => {
      const seen = await needs();
      return {ok: seen.ok && /needs a keyboard, a game pad or a touch screen/.test(seen.detail), detail: seen.detail};
    });
    await press(bare, 'Shift');
    await waitFor('the sentence to go at the first key', 5, async () => {
      const seen = await needs();
      return {ok: seen.detail === 'hidden', detail: seen.detail};
    });
    await bare.close();

    await storedEntries(browser, url, watchProblems);
    await siteUpdate(browser, siteDir, watchProblems);

    // Offline: the site's worker has kept it, and it loads again without the network.
    await waitFor('the site to be kept for offline play', 20, () => page.evaluate(async () => {
      const names = await caches.keys();
      const cache = names.length ? await caches.open(names[0]) : null;
      return {ok: names.length === 1 && /^varnel-/.test(names[0]) && !!(cache && await cache.match('Varnel.wasm')),
              detail: names.join(', ')};
    }));
    await page.setOfflineMode(true);
    await page.reload({waitUntil: 'load'});
    await waitForState(page, 'ready', 'the page to load offline', 60);
    await page.setOfflineMode(false);
  } catch (e) {
    // The canvas as it was, beside the site, for looking at what the page showed instead.
    const shot = path.join(path.dirname(path.resolve(siteDir)), 'browser-test-failure.png');
    try {
      const url = await page.evaluate(() => document.getElementById('canvas').toDataURL('image/png'));
      fs.writeFileSync(shot, Buffer.from(url.split(',')[1], 'base64'));
      e.message += `\n  the canvas at the failure: ${shot}`;
    } catch (_) {
      // no page or no canvas to show
    }
    if (problems.length) e.message += '\n  and the console or the network reported:\n  ' + problems.join('\n  ');
    throw e;
  } finally {
    await chromium.close(browser, profile);
    server.close();
    fs.rmSync(refDir, {recursive: true, force: true});
    fs.rmSync(replayDir, {recursive: true, force: true});
    fs.rmSync(simHome, {recursive: true, force: true});
  }
  if (problems.length) throw new Error('the console or the network reported:\n  ' + problems.join('\n  '));
  console.log('browser_test: the page played as the harness does');
}

run().catch((e) => {
  console.error('browser_test: FAILED: ' + e.message);
  process.exit(1);
});
