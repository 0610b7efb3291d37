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
// touch says what it needs; last, the site loads again offline from its cache. No error
// may reach the console.
// The harness's frames (tests/web/browser_frames.scn, played by the native varnel-sim) are
// what the canvas is compared with. Every wait is bounded and says what it waited for.
// With --figures it also prints the time from the gate to the first logo frame.
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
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

async function run() {
  // The harness's frames for the comparisons.
  const refDir = fs.mkdtempSync(path.join(os.tmpdir(), 'varnel-frames-'));
  childProcess.execFileSync(path.join(nativeBuild, 'bin', 'varnel-sim'),
                            ['--scenario', path.join(__dirname, 'browser_frames.scn'), '--out', refDir],
                            {stdio: 'inherit', timeout: 120000});

  // A game recorded by the native harness, and the last frame its playback shows.
  const replayDir = fs.mkdtempSync(path.join(os.tmpdir(), 'varnel-replay-'));
  const sim = path.join(nativeBuild, 'bin', 'varnel-sim');
  const game = childProcess.execFileSync('bash', ['-c', '. "$0"; game ""', path.join(__dirname, '..', 'replay_game.sh')]);
  fs.writeFileSync(path.join(replayDir, 'game.scn'), game);
  fs.writeFileSync(path.join(replayDir, 'last.scn'), 'wait exit\nshot replay-last.png\n');
  childProcess.execFileSync(sim, ['--scenario', path.join(replayDir, 'game.scn'), '--out', path.join(replayDir, 'rec'),
                                  '--replays', path.join(replayDir, 'replays')], {stdio: 'inherit', timeout: 120000});
  const replayFile = path.join(replayDir, 'replays', fs.readdirSync(path.join(replayDir, 'replays'))[0]);
  childProcess.execFileSync(sim, ['--replay', replayFile, '--scenario', path.join(replayDir, 'last.scn'),
                                  '--out', refDir], {stdio: 'inherit', timeout: 120000});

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
    await passGate(page);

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
    // Bad or foreign links: a sentence each, the gate as usual, and nothing of the link in the page.
    for (const [what, fragment] of [['bytes that are no replay', 'AAAAAAAAAAAAAAAAAAAAAAAA'],
                                    ['markup', '%3Cimg%20src%3Dx%20onerror%3Dalert(1)%3E'],
                                    ['a replay cut short', kept.link.split('#replay=')[1].slice(0, 90)]]) {
      await page.goto('about:blank');
      await page.goto(url + '#replay=' + fragment, {waitUntil: 'load'});
      await waitForState(page, 'ready', `the page to be ready after a link of ${what}`, 60);
      const seen = await page.evaluate(() => ({
        problem: document.getElementById('link-problem').hidden ? '' : document.getElementById('link-problem').textContent,
        images: document.querySelectorAll('img').length, replay: !!window.varnelPage.replay}));
      if (!seen.problem.startsWith('This link holds no replay this game can play (') || seen.images || seen.replay) {
        throw new Error(`a link of ${what}: ${JSON.stringify(seen)}`);
      }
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
    await phone.setViewport({...upright, width: 844, height: 390});
    await new Promise((r) => setTimeout(r, 300));
    const sideways = await layout(phone);
    if (sideways.page > sideways.screen || sideways.pictureHeight < sideways.height - 1) {
      throw new Error(`the phone's page sideways: ${JSON.stringify(sideways)}`);
    }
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
  }
  if (problems.length) throw new Error('the console or the network reported:\n  ' + problems.join('\n  '));
  console.log('browser_test: the page played as the harness does');
}

run().catch((e) => {
  console.error('browser_test: FAILED: ' + e.message);
  process.exit(1);
});
