// The score board beside the kept games, where the page is served by varnel-board, which
// marks the site's answers with a Varnel-Board header: the board's tables, per ship, at the
// game's default "Life" and at the player's, each entry with a link that watches its replay;
// and a "submit" action for every kept game, which sends its replay under the player's name
// (asked once, kept in the page's storage) and shows its status until the board's verdict.
// A page from a plain static host asks the board nothing, and shows nothing of it.
// Everything the board answers is checked here and set as text, never as markup.
'use strict';

(function() {
const page = window.varnelPage;
// found: the page is served by the board; tables: how many times they were shown; the tests read it.
const board = {found: false, tables: 0};
page.board = board;

const defaultLife = 4;          // the game's own "Life" before a player changes it
const maxName = 24;             // characters, as the board takes them
const maxReplay = 256 * 1024;   // bytes: the board takes no larger body
const maxAnswer = 256 * 1024;   // bytes of a JSON answer: a table of 10 entries is far less
const tableLength = 10;
const nameKey = 'varnel.board.name';
const sentKey = 'varnel.board.sent';  // {kept file's name: the board's id for it}
const maxSent = 100;                  // more than the page keeps games (the newest 50 and the 10 best)
const followMs = 10 * 60 * 1000;      // how long a status is awaited before the page leaves it

const box = document.getElementById('board');

function element(tag, text, className) {
  const e = document.createElement(tag);
  if (text !== undefined) e.textContent = text;
  if (className) e.className = className;
  return e;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// --- The page's storage (a trust boundary too): the name, and the games sent, checked as read.
function badName(name) {
  if (typeof name !== 'string') return 'it is no text';
  const length = [...name].length;
  if (length < 1 || length > maxName) return `it must be 1 to ${maxName} characters`;
  // Control characters and the bidirectional overrides, which the board refuses too.
  if (/[\u0000-\u001f\u007f-\u009f\u200e\u200f\u202a-\u202e\u2066-\u2069]/.test(name)) {
    return 'it holds a control character';
  }
  return '';
}
function stored(key) {
  try {
    return localStorage.getItem(key);
  } catch (e) {
    return null;
  }
}
function store(key, text) {
  try {
    localStorage.setItem(key, text);
  } catch (e) {
    // no storage: it lasts as long as the page
  }
}
let playerName = stored(nameKey);
if (badName(playerName)) playerName = null;
const sent = new Map();
try {
  const kept = JSON.parse(stored(sentKey) || '{}');
  for (const [file, id] of Object.entries(kept && typeof kept === 'object' ? kept : {}).slice(-maxSent)) {
    if (/^[\w.-]{1,100}$/.test(file) && Number.isSafeInteger(id) && id > 0) sent.set(file, id);
  }
} catch (e) {
  // not ours: no games were sent
}
function remember(file, id) {
  sent.delete(file);
  sent.set(file, id);
  while (sent.size > maxSent) sent.delete(sent.keys().next().value);
  store(sentKey, JSON.stringify(Object.fromEntries(sent)));
}

// --- The board's answers: {status, body (an object, {} when it is none), retryAfter}.
async function ask(path, options = {}) {
  const response = await fetch(path, {cache: 'no-store', ...options});
  const text = await response.text();
  let body = null;
  if (text.length <= maxAnswer) {
    try {
      body = JSON.parse(text);
    } catch (e) {
      // not JSON: no body
    }
  }
  if (!body || typeof body !== 'object' || Array.isArray(body)) body = {};
  const wait = /^\d{1,6}$/.test(response.headers.get('Retry-After') || '') ? Number(response.headers.get('Retry-After'))
                                                                            : null;
  return {status: response.status, body, retryAfter: wait};
}
const isCount = (v) => Number.isSafeInteger(v) && v >= 0;
const isId = (v) => Number.isSafeInteger(v) && v > 0;
const shortText = (v) => typeof v === 'string' && v.length <= 400;
const shipLetter = (v) => (v === 'A' || v === 0 ? 'A' : v === 'B' || v === 1 ? 'B' : null);
// The board's dates are ISO 8601 in UTC ("2026-12-18T20:15:03Z"): shown to the minute.
const isDate = (v) => typeof v === 'string' && /^(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)?$/.test(v);
const when = (date) => date.slice(0, 16).replace('T', ' ');

// A table's entry, or null where any of it is not what the board sends.
function checkedEntry(e) {
  if (!e || typeof e !== 'object') return null;
  const {rank, id, name, score, cleared, frames, date} = e;
  const ok = isCount(rank) && isId(id) && shortText(name) && Number.isSafeInteger(score) &&
             typeof cleared === 'boolean' && isCount(frames) && isDate(date);
  return ok ? {rank, id, name, score, cleared, frames, date} : null;
}
// A game's status, or null.
function checkedStatus(s) {
  if (!isId(s.id) || !['queued', 'verified', 'rejected'].includes(s.status)) return null;
  if (s.status === 'verified' && !Number.isSafeInteger(s.score)) return null;
  if (s.reason !== undefined && !shortText(s.reason)) return null;
  if (!shipLetter(s.ship) || !isCount(s.life)) return null;
  return {id: s.id, status: s.status, score: s.score, reason: s.reason || '', ship: shipLetter(s.ship), life: s.life};
}

// --- The tables: per ship, the default "Life", and the player's where it differs.
function playerLife() {
  const running = page.state === 'ready' || page.state === 'running';
  if (!running || typeof Module._VarnelLifeSetting !== 'function') return -1;
  return Module._VarnelLifeSetting();
}
const tablesBox = element('div', undefined, 'board-tables');
const problem = element('p', undefined, 'board-problem');
problem.setAttribute('role', 'status');

function watchLink(id) {
  const link = element('a', 'watch');
  link.href = `api/games/${id}/replay`;
  link.title = 'watch this game';
  link.addEventListener('click', (e) => {
    e.preventDefault();
    fetch(link.href, {cache: 'no-store'}).then((r) => (r.ok ? r.arrayBuffer() : Promise.reject(r.status)))
      .then((bytes) => {
        if (bytes.byteLength > maxReplay) throw new Error('larger than any replay');
        page.watch(new Uint8Array(bytes), `the board's game ${id}`);
      })
      .catch(() => { problem.textContent = 'That game\'s replay could not be fetched from the board.'; });
  });
  return link;
}

function showTable(ship, life, answer) {
  const table = element('table', undefined, 'board-table');
  table.dataset.ship = ship;
  table.dataset.life = String(life);
  table.createCaption().textContent = `ship ${ship}, Life ${life}` + (life === defaultLife ? '' : ' (yours)');
  const head = table.createTHead().insertRow();
  for (const title of ['rank', 'name', 'score', 'cleared', 'date (UTC)', '']) head.append(element('th', title));
  const body = table.createTBody();
  const entries = Array.isArray(answer.body.entries) ? answer.body.entries.slice(0, tableLength) : null;
  const checked = entries ? entries.map(checkedEntry) : [null];
  const say = (text) => {
    const cell = body.insertRow().insertCell();
    cell.colSpan = 6;
    cell.textContent = text;
  };
  if (answer.status !== 200 || checked.includes(null)) say('The board\'s table could not be read.');
  else if (checked.length === 0) say('No verified games yet.');
  for (const e of checked.includes(null) ? [] : checked) {
    const row = body.insertRow();
    for (const text of [e.rank, e.name, e.score, e.cleared ? 'yes' : 'no', when(e.date)]) {
      row.insertCell().textContent = String(text);
    }
    row.insertCell().append(watchLink(e.id));
  }
  return table;
}

// One showing at a time; one asked for meanwhile (a verdict, the player's Life read) follows it.
let showing = false, showAgain = false;
let shownLife = null;  // the player's "Life" the tables were asked for
async function showTables() {
  if (showing) {
    showAgain = true;
    return;
  }
  showing = true;
  const lives = [defaultLife];
  const mine = playerLife();
  shownLife = mine;
  if (mine >= 1 && mine !== defaultLife) lives.push(mine);  // the board's tables are of 1 life or more
  const tables = [];
  try {
    for (const life of lives) {
      for (const ship of ['A', 'B']) {
        tables.push(showTable(ship, life, await ask(`api/board?ship=${ship}&life=${life}&limit=${tableLength}`)));
      }
    }
    tablesBox.replaceChildren(...tables);
    problem.textContent = '';
    board.tables += 1;
  } catch (e) {
    problem.textContent = 'The board could not be reached: its tables are not shown.';
  } finally {
    showing = false;
  }
  if (showAgain) {
    showAgain = false;
    showTables();
  }
}

// --- The name: asked once, before the first game is sent, and kept in the page's storage.
const who = element('p', undefined, 'board-who');
const nameForm = element('form', undefined, 'board-name');
nameForm.hidden = true;
const nameInput = element('input');
nameInput.name = 'name';
nameInput.maxLength = 2 * maxName;  // UTF-16 units: the check below counts characters
nameInput.autocomplete = 'nickname';
const nameLabel = element('label', 'Your name on the board: ');
nameLabel.append(nameInput);
const nameOk = element('button', 'OK');
nameOk.type = 'submit';
const nameCancel = element('button', 'cancel');
nameCancel.type = 'button';
const nameProblem = element('span', '', 'board-problem');
nameForm.append(nameLabel, nameOk, nameCancel, nameProblem);
// Keys typed into the form are the form's: the game and the page's own keys (M mutes) do not see them.
for (const type of ['keydown', 'keyup', 'keypress']) nameForm.addEventListener(type, (e) => e.stopPropagation());
let waitingToSend = null;  // the kept game to send once a name is given

function showWho() {
  who.textContent = playerName ? 'Games are sent as ' : 'Give a name to send your kept games to the board. ';
  if (playerName) who.append(element('b', playerName), ' ');
  const change = element('button', playerName ? 'change' : 'give a name');
  change.type = 'button';
  change.addEventListener('click', () => askName(null));
  who.append(change);
}
function askName(then) {
  waitingToSend = then;
  nameInput.value = playerName || '';
  nameProblem.textContent = '';
  nameForm.hidden = false;
  nameInput.focus();
}
nameForm.addEventListener('submit', (e) => {
  e.preventDefault();
  const name = nameInput.value;
  const why = badName(name);
  if (why) {
    nameProblem.textContent = `That name cannot be used: ${why}.`;
    return;
  }
  playerName = name;
  store(nameKey, name);
  nameForm.hidden = true;
  showWho();
  const then = waitingToSend;
  waitingToSend = null;
  if (then) send(then);
});
nameCancel.addEventListener('click', () => {
  waitingToSend = null;
  nameForm.hidden = true;
});

// --- The kept games: each gets "submit" and its status, which stays across the list's redraws.
const games = new Map();  // kept file's name -> {bytes, status (its element), text}
const says = new Map();   // kept file's name -> what its status says

function say(file, text) {
  says.set(file, text);
  const game = games.get(file);
  if (game) game.status.textContent = text;
}
function verdict(s) {
  if (s.status === 'verified') return `verified: ${s.score} on the board (ship ${s.ship}, Life ${s.life})`;
  if (s.status === 'rejected') return `rejected: ${s.reason || 'the board gave no reason'}`;
  return 'queued: the board is playing it again…';
}

const following = new Set();
async function follow(file, id, before = '') {
  if (following.has(id)) return;
  following.add(id);
  const deadline = Date.now() + followMs;
  try {
    for (let wait = 250;; wait = Math.min(2 * wait, 4000)) {
      const answer = await ask(`api/games/${id}`);
      const s = answer.status === 200 ? checkedStatus(answer.body) : null;
      if (answer.status === 404) {
        sent.delete(file);
        store(sentKey, JSON.stringify(Object.fromEntries(sent)));
        return say(file, 'no longer on the board');
      }
      if (answer.status === 200 && !s) return say(file, 'the board\'s answer could not be read');
      if (s) say(file, before + verdict(s));
      if (s && s.status !== 'queued') {
        if (s.status === 'verified') showTables();
        return;
      }
      if (Date.now() > deadline) {
        return say(file, before + 'still queued: the verdict shows when the page is next opened');
      }
      await sleep(wait);
    }
  } catch (e) {
    say(file, 'the board could not be reached: try again later');
  } finally {
    following.delete(id);
  }
}

async function send(file) {
  const game = games.get(file);
  if (!game) return;
  if (!playerName) return askName(file);
  if (game.bytes.length > maxReplay) return say(file, 'too large for the board');
  say(file, 'sending…');
  let answer;
  try {
    answer = await ask(`api/games?name=${encodeURIComponent(playerName)}`, {
      method: 'POST', headers: {'Content-Type': 'application/octet-stream'}, body: game.bytes});
  } catch (e) {
    return say(file, 'the board could not be reached: try again later');
  }
  const later = answer.retryAfter !== null ? ` in ${answer.retryAfter} s` : ' later';
  const sentence = shortText(answer.body.error) ? answer.body.error : '';
  if ((answer.status === 202 || answer.status === 409) && isId(answer.body.id)) {
    remember(file, answer.body.id);
    return follow(file, answer.body.id, answer.status === 409 ? 'sent before, ' : '');
  }
  if (answer.status === 429) return say(file, `too many games sent from here: try again${later}`);
  if (answer.status === 503) return say(file, `the board is busy: try again${later}`);
  if (answer.status === 400 && sentence) {
    nameProblem.textContent = sentence;
    return askName(file);
  }
  say(file, `refused: ${sentence || 'the board answered ' + answer.status}`);
}

function addSubmit(file, actions, bytes) {
  const button = element('button', 'submit', 'board-submit');
  button.type = 'button';
  button.title = 'send this game to the score board, which plays it again before it ranks it';
  button.addEventListener('click', () => send(file));
  const status = element('span', says.get(file) || '', 'board-status');
  status.setAttribute('role', 'status');
  games.set(file, {bytes, status});
  actions.append(button, status);
  if (sent.has(file) && !says.has(file)) follow(file, sent.get(file));
}

// page.js calls this each time it lists the kept games, with each one's actions cell, bytes
// and file name; the board's actions join them once the board is found.
let listing = [];
page.onKeptGames = (rows) => {
  listing = rows;
  if (!board.found) return;
  games.clear();
  for (const {actions, bytes, file} of rows) addSubmit(file, actions, bytes);
  if (playerLife() !== shownLife) showTables();  // the program's settings have been read meanwhile
};

function found() {
  board.found = true;
  const title = element('h2', 'Score board');
  const refresh = element('button', 'refresh');
  refresh.type = 'button';
  refresh.addEventListener('click', () => showTables());
  const note = element('p', 'Every game sent is played again by the board, which ranks the score its playback reaches.',
                       'board-note');
  showWho();
  box.replaceChildren(title, note, who, nameForm, problem, tablesBox, refresh);
  box.hidden = false;
  page.onKeptGames(listing);
  showTables();
}

// The board's mark, from a HEAD of the page itself (which every host answers): no request
// that a static host would answer with an error. Offline there is no board to ask.
if (box && /^https?:$/.test(location.protocol) && navigator.onLine) {
  // (its empty body read too: a request left unread counts as cut short)
  fetch(location.href.replace(/#.*$/, ''), {method: 'HEAD', cache: 'no-store'})
    .then((r) => r.arrayBuffer().then(() => {
      if (r.ok && r.headers.has('Varnel-Board')) found();
    }), () => {});
}
})();
