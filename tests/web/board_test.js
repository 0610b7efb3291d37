#!/usr/bin/env node
// board_test.js SITE NATIVE-BUILD
// The page beside a real score board, in headless Chromium: varnel-board serves the site
// and its API on a free port of 127.0.0.1, its database in a temporary folder. The page
// finds the board and shows its tables (empty). A finished game (a golden replay, put into
// the page's replay folder as the program keeps a game) gets a "submit" action; the name
// is asked once (one that holds markup, typed while the gate waits, which stays closed),
// the game is sent, verified with the score the page lists for it, and ranked on its table
// under that name, as text; the same game with its header's score raised is rejected with
// the board's reason. After a reload the name and the verdict are kept, the tables
// of the player's Life (from the settings) join the default ones, a second submit shows
// the existing game's verdict, a fourth within the minute is told to wait (the board set
// to take 3 a minute from one address), and the table's watch link plays the board's
// replay to the last frame that the native harness shows of it; answers no board sends (an
// entry of a wrong kind, one longer than the page reads) leave each table saying it could
// not be read. Then a plain static host:
// the page asks nothing of a board, shows none, and its kept game has no "submit". No error
// may reach the console (the board's answer to the duplicate aside). Every wait is bounded.
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const http = require('http');
const net = require('net');
const os = require('os');
const path = require('path');
const chromium = require('./chromium');
const {waitFor, press} = chromium;

const [siteDir, nativeBuild] = process.argv.slice(2);
if (!siteDir || !nativeBuild) {
  console.error('usage: board_test.js SITE NATIVE-BUILD');
  process.exit(2);
}
const golden = path.join(__dirname, '..', 'replays', 'pad_A_8.replay');  // ship A, the default Life, to the results
const another = path.join(__dirname, '..', 'replays', 'continue_B_8.replay');
const markupName = '<img src=x onerror=1>';

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.on('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const {port} = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

function get(url) {
  return new Promise((resolve) => {
    http.get(url, (res) => {
      res.resume();
      res.on('end', () => resolve(res.statusCode));
    }).on('error', () => resolve(0));
  });
}

// varnel-board serving the site, its database and every folder of its own in tmp.
async function startBoard(tmp) {
  const port = await freePort();
  const env = {...process.env, HOME: tmp, XDG_CONFIG_HOME: path.join(tmp, 'config'),
               XDG_DATA_HOME: path.join(tmp, 'data'), XDG_CACHE_HOME: path.join(tmp, 'cache')};
  const log = fs.openSync(path.join(tmp, 'board.log'), 'w');
  const server = childProcess.spawn(path.join(nativeBuild, 'bin', 'varnel-board'),
                                    ['serve', '--db', path.join(tmp, 'board.sqlite3'), '--listen', `127.0.0.1:${port}`,
                                     '--site', path.resolve(siteDir), '--verifiers', '2', '--per-minute', '3',
                                     '--program-folder', path.resolve(nativeBuild, 'bin')],
                                    {env, stdio: ['ignore', log, log]});
  let exited = null;
  server.on('exit', (code, signal) => { exited = signal || code; });
  const url = `http://127.0.0.1:${port}/`;
  await waitFor('the board to answer its health check', 30, async () => {
    if (exited !== null) {
      throw new Error(`varnel-board ended (${exited}): ${fs.readFileSync(path.join(tmp, 'board.log'))}`);
    }
    const status = await get(url + 'api/health');
    return {ok: status === 200, detail: `status ${status}`};
  });
  return {server, url, stop: () => new Promise((resolve) => {
    if (exited !== null) return resolve();
    const hard = setTimeout(() => server.kill('SIGKILL'), 5000);
    server.on('exit', () => {
      clearTimeout(hard);
      resolve();
    });
    server.kill('SIGTERM');
  })};
}

// Puts a replay into the page's replay folder as the program keeps a game it has played,
// and tells the page so, as the program does.
function plant(page, file) {
  return page.evaluate((name, base64) => {
    const folder = '/home/web_user/.local/share/Orvindel/Varnel/replays';
    Module.FS.mkdirTree(folder);
    Module.FS.writeFile(folder + '/' + name, Uint8Array.from(atob(base64), (c) => c.charCodeAt(0)));
    Module.varnelReplayWritten();
  }, path.basename(file), fs.readFileSync(file).toString('base64'));
}

// A click as a player makes it, on an element scrolled into the window first.
async function clickOn(page, selector) {
  await page.evaluate((selector) => document.querySelector(selector).scrollIntoView({block: 'center'}), selector);
  await page.click(selector);
}

function waitForState(page, state, what, seconds) {
  return waitFor(what, seconds, () => page.evaluate((state) => ({
    ok: window.varnelPage.state === state, detail: window.varnelPage.state}), state));
}

// The kept games as listed: each row's cells' text, and whether it has a "submit".
function keptGames(page) {
  return page.evaluate(() => [...document.querySelectorAll('#games-list tbody tr')].map((r) => ({
    cells: [...r.cells].map((c) => c.textContent),
    submit: !!r.querySelector('button.board-submit'),
    status: (r.querySelector('.board-status') || {}).textContent,
  })));
}
// Waits for the status of the kept game of this score (shown as the list shows it).
function waitForStatus(page, score, pattern, what, seconds) {
  return waitFor(what, seconds, async () => {
    const rows = (await keptGames(page)).filter((r) => r.cells[0] === score);
    return {ok: rows.length === 1 && pattern.test(rows[0].status || ''), detail: JSON.stringify(rows)};
  });
}
// A pattern that only this very text matches.
const exactly = (text) => ({test: (seen) => seen === text});
// The "submit" of the kept game of this score.
async function submitOf(page, score) {
  const at = await page.evaluate((score) => [...document.querySelectorAll('#games-list tbody tr')]
    .findIndex((r) => r.cells[0].textContent === score), score);
  await clickOn(page, `#games-list tbody tr:nth-child(${at + 1}) button.board-submit`);
}

// The board's tables as shown: {"A 4": [[rank, name, score, cleared, date], ...], ...}.
function tables(page) {
  return page.evaluate(() => {
    const seen = {};
    for (const t of document.querySelectorAll('#board table')) {
      const rows = [...t.tBodies[0].rows].map((r) => [...r.cells].map((c) => c.textContent));
      seen[`${t.dataset.ship} ${t.dataset.life}`] = rows;
    }
    return seen;
  });
}

// How many pixels of the whole canvas differ from a PNG of the harness, as the browser decodes it.
function differingPixels(page, png) {
  return page.evaluate(async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], {type: 'image/png'}));
    const c = new OffscreenCanvas(bitmap.width, bitmap.height);
    c.getContext('2d').drawImage(bitmap, 0, 0);
    const ref = c.getContext('2d').getImageData(0, 0, bitmap.width, bitmap.height).data;
    const now = document.getElementById('canvas').getContext('2d').getImageData(0, 0, 640, 480).data;
    let differing = ref.length === now.length ? 0 : now.length / 4;
    for (let i = 0; i < now.length && i < ref.length; i += 4) {
      if (now[i] !== ref[i] || now[i + 1] !== ref[i + 1] || now[i + 2] !== ref[i + 2]) ++differing;
    }
    return differing;
  }, png.toString('base64'));
}

async function run() {
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'varnel-board-page-'));
  // The last frame the harness shows of the golden replay, which the watch link must reach.
  fs.writeFileSync(path.join(tmp, 'last.scn'), 'wait exit\nshot replay-last.png\n');
  childProcess.execFileSync(path.join(nativeBuild, 'bin', 'varnel-sim'),
                            ['--replay', golden, '--scenario', path.join(tmp, 'last.scn'), '--out', tmp],
                            {stdio: 'inherit', timeout: 120000,
                             env: {...process.env, HOME: tmp, XDG_CONFIG_HOME: tmp, XDG_DATA_HOME: tmp}});
  const lastFrame = fs.readFileSync(path.join(tmp, 'replay-last.png'));

  const board = await startBoard(tmp);
  const {browser, profile} = await chromium.launch();
  const staticHost = await chromium.serve(siteDir);
  const problems = [];
  let expected = () => false;  // a console line or an answer that the step under way brings, rightly
  const watchProblems = (p) => {
    p.setDefaultTimeout(60000);
    p.on('console', (m) => {
      if (m.type() === 'error' && !expected(m.text(), m.location().url || '')) {
        problems.push('console error: ' + m.text());
      }
    });
    p.on('pageerror', (e) => problems.push('page error: ' + e.message));
    p.on('requestfailed', (r) => problems.push(`request failed: ${r.url()} (${r.failure() && r.failure().errorText})`));
    p.on('response', (r) => {
      if (r.status() >= 400 && !expected(`status of ${r.status()}`, r.url())) {
        problems.push(`HTTP ${r.status()} for ${r.url()}`);
      }
    });
  };
  let page;
  try {
    page = await browser.newPage();
    watchProblems(page);
    // A desktop's window. (In a low one the bar's line that asks for a keyboard goes at the
    // first key or click, and what is below it moves up under the pointer.)
    await page.setViewport({width: 1280, height: 900});
    await page.goto(board.url, {waitUntil: 'load'});
    await waitForState(page, 'ready', 'the page to be ready at the gate', 60);
    await waitFor('the board\'s tables, empty, beside the kept games', 10, async () => {
      const shown = await tables(page);
      const visible = await page.evaluate(() => !document.getElementById('board').hidden);
      return {ok: visible && JSON.stringify(shown) === JSON.stringify({'A 4': [['No verified games yet.']],
                                                                     'B 4': [['No verified games yet.']]}),
              detail: JSON.stringify({visible, shown})};
    });

    // The finished game, kept: listed with its score and a "submit".
    await plant(page, golden);
    const {rows: [kept]} = await waitFor('the kept game with its "submit"', 10, async () => {
      const rows = await keptGames(page);
      return {ok: rows.length === 1 && rows[0].submit, rows, detail: JSON.stringify(rows)};
    });
    const score = kept.cells[0];
    // Its name asked first: typed while the gate waits, which stays closed.
    await submitOf(page, score);
    await waitFor('the name to be asked', 5, () => page.evaluate(() => ({
      ok: !document.querySelector('#board form.board-name').hidden,
      detail: document.querySelector('#board').innerText})));
    await page.type('#board form.board-name input', markupName);
    await clickOn(page, '#board form.board-name button[type="submit"]');
    const verdict = `verified: ${score} on the board (ship A, Life 4)`;
    await waitForStatus(page, score, exactly(verdict), `the game verified with its score ${score}`, 60);
    await waitFor('the game ranked under its name, as text', 10, async () => {
      const shown = await tables(page);
      const row = (shown['A 4'] || [])[0] || [];
      const images = await page.evaluate(() => document.querySelectorAll('img').length);
      return {ok: row[0] === '1' && row[1] === markupName && row[2] === score && row[3] === 'no' && images === 0,
              detail: JSON.stringify({row, images})};
    });
    // The same game with its header's score raised (its checksum made good): listed with
    // that score, sent, and rejected with the board's reason, shown as it came; the table
    // is unchanged.
    const forged = path.join(tmp, 'raised.replay');
    childProcess.execFileSync(path.join(nativeBuild, 'tests', 'board', 'board_forge'), ['score', golden, forged]);
    await plant(page, forged);
    const raised = await waitFor('the raised game listed', 10, async () => {
      const rows = await keptGames(page);
      const other = rows.find((r) => r.cells[0] !== score);
      return {ok: rows.length === 2 && !!other && other.submit, score: other && other.cells[0],
              detail: JSON.stringify(rows)};
    });
    await submitOf(page, raised.score);
    await waitForStatus(page, raised.score, /^rejected: .*score/, 'the raised game rejected with the reason', 60);
    const after = await tables(page);
    if (after['A 4'].length !== 1 || after['A 4'][0][2] !== score) {
      throw new Error(`the table after the rejection: ${JSON.stringify(after)}`);
    }
    const state = await page.evaluate(() => window.varnelPage.state);
    if (state !== 'ready') throw new Error(`typing the name passed the gate: the page is ${state}`);

    // The player's own Life, 6, in the settings as the game writes and keeps them: after a
    // reload its tables join the default ones. The name and the verdict are kept; sent
    // again, the board's existing game is shown.
    await page.evaluate(() => {
      Module.FS.writeFile('/home/web_user/.config/Orvindel/settings.ini', '[Varnel]\nbit=8\nLife=6\n');
      window.testStores = window.varnelPage.settingsStores;
      Module.varnelSettingsWritten();
    });
    await waitFor('the settings to be stored', 10, () => page.evaluate(() => ({
      ok: window.varnelPage.settingsStores > window.testStores, detail: window.varnelPage.settingsStores})));
    await page.reload({waitUntil: 'load'});
    await waitForState(page, 'ready', 'the page to be ready again', 60);
    await waitForStatus(page, score, exactly(verdict), 'the verdict kept across the reload', 20);
    await waitFor('the tables of the player\'s Life beside the default ones', 10, async () => {
      const shown = await tables(page);
      const none = [['No verified games yet.']];
      return {ok: Object.keys(shown).join() === 'A 4,B 4,A 6,B 6' && shown['A 4'].length === 1 &&
                  JSON.stringify([shown['B 4'], shown['A 6'], shown['B 6']]) === JSON.stringify([none, none, none]),
              detail: JSON.stringify(shown)};
    });
    const who = await page.evaluate(() => document.querySelector('#board .board-who b').textContent);
    if (who !== markupName) throw new Error(`the name kept is ${JSON.stringify(who)}`);
    expected = (text, url) => /status of 409/.test(text) && /\/api\/games\?name=/.test(url);
    await submitOf(page, score);
    await waitForStatus(page, score, exactly('sent before, ' + verdict), 'the duplicate\'s verdict', 20);
    // A fourth game sent within the minute is more than this board takes from one address
    // (--per-minute 3): the page says when to try again.
    await plant(page, another);
    await waitFor('the other kept game', 10, async () => {
      const rows = await keptGames(page);
      return {ok: rows.length === 3 && rows.every((r) => r.submit), detail: JSON.stringify(rows)};
    });
    const otherScore = (await keptGames(page)).find((r) => ![score, raised.score].includes(r.cells[0])).cells[0];
    expected = (text, url) => /status of 429/.test(text) && /\/api\/games\?name=/.test(url);
    await submitOf(page, otherScore);
    await waitForStatus(page, otherScore, /^too many games sent from here: try again in \d+ s$/,
                        'the board\'s limit said', 20);
    expected = () => false;

    // The table's watch link plays the board's replay to the harness's last frame of it.
    await clickOn(page, '#board table[data-ship="A"] a');
    await waitFor('the board\'s replay to play', 20, () => page.evaluate(() => ({
      ok: window.varnelPage.state === 'running' && /^the board's game \d+$/.test(window.varnelPage.replayName),
      detail: `${window.varnelPage.state}, ${window.varnelPage.replayName}`})));
    await waitFor('the replay\'s last frame', 90, async () => {
      const differing = await differingPixels(page, lastFrame);
      return {ok: differing === 0, detail: `${differing} pixels differ from the harness's last frame`};
    });
    await press(page, 'Escape');
    await waitForState(page, 'ended', 'the replay to end on Escape', 20);

    // Answers no board sends (an entry of a wrong kind, no JSON, an error's status, more
    // than the page reads of an answer): each table says it could not be read, and shows
    // nothing of the answer. The first, as the board sends one, is shown as it came.
    const entry = {rank: 1, id: 7, name: 'x', score: 10, cleared: false, frames: 5, date: '2026-12-18T20:15:03Z'};
    const unread = [['The board\'s table could not be read.']];
    const entries = (e) => JSON.stringify({entries: [{...entry, ...e}]});
    const answers = [
      ['an entry as the board sends it', 200, entries({}), [['1', 'x', '10', 'no', '2026-12-18 20:15', 'watch']]],
      ['a name that is no text', 200, entries({name: {}}), unread],
      ['an id of 0', 200, entries({id: 0}), unread],
      ['a score that is text', 200, entries({score: '10'}), unread],
      ['a date of markup', 200, entries({date: '<b>1</b>'}), unread],
      ['no JSON', 200, '{"entries": [', unread],
      ['an error\'s status', 500, JSON.stringify({entries: []}), unread],
      ['an answer longer than any table', 200, JSON.stringify({entries: []}) + ' '.repeat(300 << 10), unread],
    ];
    for (const [what, status, text, rows] of answers) {
      const before = await page.evaluate((status, text) => {
        window.boardFetch = window.boardFetch || window.fetch;
        window.fetch = (url, options) => (/^api\/board\?/.test(String(url)) ? Promise.resolve(new Response(text, {status}))
                                                                             : window.boardFetch(url, options));
        return window.varnelPage.board.tables;
      }, status, text);
      await clickOn(page, '#board > button:last-child');
      await waitFor(`the tables after an answer of ${what}`, 10, async () => {
        const shown = await tables(page);
        const done = await page.evaluate((before) => window.varnelPage.board.tables > before, before);
        return {ok: done && JSON.stringify(shown) === JSON.stringify({'A 4': rows, 'B 4': rows}),
                detail: JSON.stringify(shown)};
      });
    }
    await page.evaluate(() => { window.fetch = window.boardFetch; });

    // A plain static host: nothing asked of a board, none shown, no "submit".
    const plain = await browser.newPage();
    watchProblems(plain);
    const asked = [];
    plain.on('request', (r) => {
      if (new URL(r.url()).pathname.startsWith('/api/')) asked.push(r.url());
    });
    await plain.goto(`http://127.0.0.1:${staticHost.address().port}/`, {waitUntil: 'load'});
    await waitForState(plain, 'ready', 'the static host\'s page to be ready', 60);
    await plant(plain, golden);
    await waitFor('the kept game listed on the static host', 10, async () => {
      const rows = await keptGames(plain);
      return {ok: rows.length === 1, detail: JSON.stringify(rows)};
    });
    await new Promise((r) => setTimeout(r, 1000));  // time for any look for a board
    const seen = await plain.evaluate(() => ({
      board: !document.getElementById('board').hidden, found: window.varnelPage.board.found,
      submit: document.querySelectorAll('.board-submit').length}));
    if (seen.board || seen.found || seen.submit || asked.length) {
      throw new Error(`the static host's page: ${JSON.stringify({...seen, asked})}`);
    }
    await plain.close();
  } catch (e) {
    // The page as it was, and the board's log, for looking at what went wrong.
    try {
      await page.screenshot({path: path.join(tmp, 'failure.png'), fullPage: true});
      e.message += `\n  the page at the failure: ${path.join(tmp, 'failure.png')}`;
    } catch (_) {
      // no page to show
    }
    e.message += `\n  the board's log: ${path.join(tmp, 'board.log')}`;
    if (problems.length) e.message += '\n  and the console or the network reported:\n  ' + problems.join('\n  ');
    throw e;
  } finally {
    await chromium.close(browser, profile);
    staticHost.close();
    await board.stop();
  }
  if (problems.length) throw new Error('the console or the network reported:\n  ' + problems.join('\n  '));
  fs.rmSync(tmp, {recursive: true, force: true});
  console.log('board_test: the page submitted, ranked and played a game of the board, and a static host showed none');
}

run().catch((e) => {
  console.error('board_test: FAILED: ' + e.message);
  process.exit(1);
});
