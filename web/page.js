// The page around the game: the start gate, the pictures and their scaling, full screen,
// the sound's notice and its mute, the touch pad, the loading's progress, the end of the
// game and its errors. The program (Varnel.js) starts only once the gate is passed: a
// click, a tap or a key the browser counts as a gesture unlocks the page's sound, and a
// pad button lets the browser reveal its game pads, so the start-up finds both (a pad
// cannot unlock the sound: the notice asks for a click or a key).
'use strict';

const page = {
  // loading, ready (waiting at the gate), running, ended or failed; the tests read it.
  state: 'loading',
  gatePassed: false,
  settingsStores: 0,
  messages: [],
};
window.varnelPage = page;

const canvas = document.getElementById('canvas');
const stageBox = document.getElementById('stage');
const messagesBox = document.getElementById('messages');
const soundNotice = document.getElementById('sound-notice');
const touchScreen = navigator.maxTouchPoints > 0 || 'ontouchstart' in window;
const muteButton = document.getElementById('mute');

function note(text) {
  page.messages.push(text);
  messagesBox.textContent += text + '\n';
}

// The program's own sentence for why it stopped: its last message box, or its last line
// on the error stream ("Varnel: ..."; the page's own lines there begin "Varnel page: "),
// with the page's file for a replay named as the player knows the replay.
function programSaid(text) {
  page.lastSentence = text.split('/tmp/chosen.replay').join(page.replayName || 'the replay');
}

// Ends the page's part: the game has ended (status 0) or failed, with the reason in the
// page. A failed replay of a link can be left for a game without it; a failed game (not a
// replay's), whose stored settings may be why, offers to reset them.
function showEnd(failure) {
  if (page.state === 'ended' || page.state === 'failed') return;
  page.state = failure ? 'failed' : 'ended';
  document.getElementById('gate').hidden = true;
  document.getElementById('ended-text').textContent = !failure      ? 'The game has ended.'
                                                      : page.replay ? 'The replay stopped with an error.'
                                                                    : 'The game stopped with an error.';
  document.getElementById('failure-text').textContent = failure || '';
  document.getElementById('without-link').hidden = !(failure && page.replay && page.linked);
  const settings = !!failure && !page.replay && typeof Module.varnelStoredSettings === 'function' &&
                   Module.varnelStoredSettings();
  document.getElementById('reset-settings').hidden = !settings;
  document.getElementById('reset-text').hidden = !settings;
  document.getElementById('ended').hidden = false;
  if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
  // The program plays no more: its audio is let go (a running one costs the page a thread).
  const context = audio();
  if (context && context.state !== 'closed') context.close().catch(() => {});
  // A failed link's replay would fail again: the way without it is the one offered first.
  document.getElementById(page.linked && failure ? 'without-link' : 'again').focus();
}

var Module = {
  canvas,
  // The data package's download: "Downloading data... (LOADED/TOTAL)".
  setStatus(text) {
    const got = /\((\d+)\/(\d+)\)/.exec(text || '');
    if (!got || page.state !== 'loading') return;
    const loaded = Number(got[1]), total = Number(got[2]);
    const mb = (n) => (n / 1048576).toFixed(1);
    document.getElementById('loading').textContent =
      `loading… ${mb(loaded)} of ${mb(total)} MB (${Math.floor((100 * loaded) / Math.max(total, 1))} %)`;
    const bar = document.getElementById('loading-bar');
    bar.max = total;
    bar.value = loaded;
  },
  print: (text) => console.log(text),
  printErr: (text) => {
    console.warn(text);
    note(text);
    if (text.startsWith('Varnel: ')) programSaid(text.slice('Varnel: '.length));
  },
  onRuntimeInitialized() {
    page.state = 'ready';
    programThere();
    takeLinkedReplay();
    showGames();
    document.getElementById('loading').hidden = true;
    document.getElementById('loading-bar').hidden = true;
    if (page.gatePassed) start();
  },
  // A message box of the game: shown in the page, and the game goes on as after OK.
  varnelMessage(text, caption) {
    note(caption + ': ' + text);
    programSaid(text);
  },
  varnelSettingsStored() { page.settingsStores += 1; },
  varnelReplaysChanged() { showGames(); },
  onExit(status) {
    showEnd(status === 0 ? '' : (page.lastSentence || 'It ended with status ' + status + '.'));
  },
  onAbort(what) { showEnd(String(what)); },
};

// --- The pictures: the program hands over each as it is finished, in one of its picture
// slots (an ImageData over the program's memory, see src/platform/page_web.cpp); the page
// keeps it and shows it on the animation frame that FrameRelease (frames.js) chooses. Two
// wait at the most (a third frees the older one), and the program fills a free slot next.
const release = new FrameRelease();
const context = canvas.getContext('2d');
const pictures = {images: null, free: [], waiting: []};
Module.varnelPicture = function(slot, images, count) {
  if (images !== pictures.images) {
    // The first picture, or the program's memory grew: the slots are new.
    pictures.images = images;
    pictures.waiting = [];
    pictures.free = [];
    for (let i = count - 1; i >= 0; --i) if (i !== slot) pictures.free.push(i);
  }
  if (pictures.waiting.length >= 2) pictures.free.push(pictures.waiting.shift());
  pictures.waiting.push(slot);
  release.arrived(performance.now());
  return pictures.free.pop();
};
function showPictures(t) {
  if (release.frame(t, pictures.waiting.length > 0)) {
    const slot = pictures.waiting.shift();
    context.putImageData(pictures.images[slot], 0, 0);
    pictures.free.push(slot);
  }
  requestAnimationFrame(showPictures);
}
requestAnimationFrame(showPictures);

window.addEventListener('error', (e) => showEnd(e.message || String(e.error)));
window.addEventListener('unhandledrejection', (e) => showEnd(String(e.reason)));

// --- The scaling: the largest whole factor of 640 x 480 (in device pixels) that fits the
// picture's box, where it fills nearly all of the box; else (a box smaller than the
// picture, or one that a whole factor would leave a tenth empty), and always on a touch
// screen, whose every pixel counts, as large as the box allows.
function fit() {
  const ratio = window.devicePixelRatio || 1;
  const w = stageBox.clientWidth * ratio, h = stageBox.clientHeight * ratio;
  const most = Math.min(w / 640, h / 480);
  let k = Math.floor(most);
  if (k < 1 || k < 0.9 * most || touchScreen) k = most;
  canvas.style.setProperty('--width', (640 * k) / ratio + 'px');
  canvas.style.setProperty('--height', (480 * k) / ratio + 'px');
  page.scale = k;
}
window.addEventListener('resize', fit);
document.addEventListener('fullscreenchange', fit);
fit();

document.getElementById('fullscreen').addEventListener('click', (e) => {
  e.currentTarget.blur();
  if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
  else stageBox.requestFullscreen().catch((error) => note('Full screen refused: ' + error));
});
document.getElementById('again').addEventListener('click', () => location.reload());
document.getElementById('without-link').addEventListener('click', () => {
  history.replaceState(null, '', location.pathname + location.search);
  location.reload();
});
document.getElementById('reset-settings').addEventListener('click', (e) => {
  e.currentTarget.disabled = true;
  Module.varnelResetSettings(() => location.reload());
});

// --- The start gate.
function start() {
  if (page.state !== 'ready') return;
  page.state = 'running';
  document.getElementById('gate').hidden = true;
  showSound();
  canvas.focus();
  if (page.replay) {
    // A replay chosen or dropped: the program shows it instead of a game (Escape ends it).
    Module.FS.writeFile('/tmp/chosen.replay', page.replay);
    Module.callMain(['--replay', '/tmp/chosen.replay']);
  } else {
    Module.callMain([]);
  }
}

// --- A replay file, chosen or dropped onto the page before the game starts: once the
// program is there to check it as it checks a file it is given, it passes the gate, or the
// gate says why not. Whatever the file's size, no more of it is read than one byte past the
// program's cap, which is enough for the program to tell a file too large.
function takeReplay(file) {
  if (!file || page.gatePassed) return;
  ready.then(() => {
    if (page.gatePassed) return;
    file.slice(0, replayCap() + 1).arrayBuffer().then((buffer) => {
      const bytes = new Uint8Array(buffer);
      const why = checkReplay(bytes);
      if (why) return refuseAtGate(`${file.name} holds no replay this game can play (${why}).`);
      page.replay = bytes;
      page.replayName = file.name;
      passGate();
    }, (error) => refuseAtGate(`${file.name} could not be read (${error}).`));
  });
}
// The program is there (its runtime has started): a promise for the page's own checks.
let programThere;
const ready = new Promise((resolve) => { programThere = resolve; });

// Why a replay is refused, at the gate where the player looks; the gate stays open.
function refuseAtGate(sentence) {
  const problem = document.getElementById('gate-problem');
  problem.textContent = sentence;
  problem.hidden = false;
}
const replayInput = document.getElementById('replay-file');
replayInput.addEventListener('change', () => takeReplay(replayInput.files[0]));
// The chooser takes its own clicks; they do not pass the gate.
document.getElementById('replay-choice').addEventListener('click', (e) => e.stopPropagation());
stageBox.addEventListener('dragover', (e) => {
  e.preventDefault();
  stageBox.classList.add('dropping');
});
stageBox.addEventListener('dragleave', () => stageBox.classList.remove('dropping'));
stageBox.addEventListener('drop', (e) => {
  e.preventDefault();
  stageBox.classList.remove('dropping');
  takeReplay(e.dataTransfer.files[0]);
});

function passGate() {
  if (page.gatePassed) return;
  page.gatePassed = true;
  page.gateTime = performance.now();
  window.removeEventListener('keydown', onGateKey, true);
  document.getElementById('gate-hint').textContent = 'starting…';
  start();
}

// Keys a browser does not count as a gesture (so they would not start the sound), or keeps
// for itself: they leave the gate closed.
const notGestures = new Set(['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'OS', 'Escape', 'CapsLock', 'NumLock',
                             'ScrollLock', 'Fn', 'FnLock', 'Hyper', 'Super', 'Symbol', 'SymbolLock', 'Tab',
                             'Dead', 'Unidentified', 'Process']);
function isGestureKey(e) {
  return !notGestures.has(e.key) && !e.ctrlKey && !e.metaKey && !e.altKey;
}
page.isGestureKey = isGestureKey;

function onGateKey(e) {
  // The replay chooser's own keys (Enter and Space open it); any other passes the gate.
  if (e.target && e.target.id === 'replay-file' && (e.key === 'Enter' || e.key === ' ')) return;
  if (e.target instanceof Element && e.target.closest('#board')) return;  // the board's name is typed there
  if (!isGestureKey(e)) return;
  e.preventDefault();  // the game's own keys do not scroll the page
  passGate();
}
window.addEventListener('keydown', onGateKey, true);
document.getElementById('gate').addEventListener('click', passGate);

function watchPads() {
  if (page.gatePassed) return;
  const pads = navigator.getGamepads ? navigator.getGamepads() : [];
  for (const pad of pads) {
    if (pad && pad.buttons.some((b) => b.pressed)) {
      passGate();
      return;
    }
  }
  requestAnimationFrame(watchPads);
}
requestAnimationFrame(watchPads);

// --- The sound. The program makes the page's audio (an AudioContext) when it starts it.
// A browser lets it run only after a gesture on the page: whenever it is suspended and not
// muted, the notice asks for one, and the next click, tap or gesture key resumes it. M and
// the button mute it; the choice is kept in the page's storage.
const muteKey = 'varnel.muted';
function readMuted() {
  try {
    return localStorage.getItem(muteKey) === '1';
  } catch (e) {
    return false;
  }
}
page.muted = readMuted();
function audio() {
  return Module.varnelSound && Module.varnelSound.context;
}
function showSound() {
  const context = audio();
  page.soundState = context ? context.state : 'none';
  soundNotice.hidden = page.muted || !context || context.state === 'running' || page.state !== 'running';
  muteButton.textContent = page.muted ? 'Sound: off (M)' : 'Sound: on (M)';
  muteButton.setAttribute('aria-pressed', String(page.muted));
}
function applySound() {
  const context = audio();
  if (context && !context.varnelWatched) {
    context.varnelWatched = true;
    context.addEventListener('statechange', showSound);
  }
  if (context && page.muted && context.state === 'running') context.suspend().catch(() => {});
  if (context && !page.muted && context.state === 'suspended') context.resume().then(showSound, () => {});
  showSound();
}
function toggleMute() {
  page.muted = !page.muted;
  try {
    localStorage.setItem(muteKey, page.muted ? '1' : '0');
  } catch (e) {
    // no storage: the choice lasts as long as the page
  }
  applySound();
}
muteButton.addEventListener('click', (e) => {
  e.currentTarget.blur();
  toggleMute();
});
window.addEventListener('keydown', (e) => {
  if (e.code === 'KeyM' && !e.repeat && !e.ctrlKey && !e.metaKey && !e.altKey) toggleMute();
  else if (isGestureKey(e)) applySound();
});
window.addEventListener('click', applySound);
window.addEventListener('touchend', applySound);
soundNotice.addEventListener('click', applySound);
// The audio comes some time after the start; until then the page looks for it now and then.
const soundWatch = setInterval(() => {
  if (audio()) {
    clearInterval(soundWatch);
    applySound();
  }
}, 250);
showSound();

// --- Closing the tab (or reloading it) ends the program as closing its window does: the
// game's unload runs and writes the settings, within this call.
window.addEventListener('pagehide', () => {
  if (page.state !== 'running' || typeof Module.varnelClose !== 'function') return;
  page.state = 'closed';
  try {
    Module.varnelClose();
  } catch (e) {
    // the program's end comes as an exception out of the call
  }
});
// A page kept by the browser and shown again (back and forth) had its program ended: it starts anew.
window.addEventListener('pageshow', (e) => {
  if (e.persisted && page.state === 'closed') location.reload();
});

// --- The touch pad: where the screen is touched, a stick and the buttons BT0 to BT4 over
// the page, which the game reads as a pad (the browser's Gamepad API shows it beside any
// real pad, from the start, so the start-up finds it).
if (touchScreen) {
  const pad = {id: 'touch pad', index: 0, connected: true, mapping: 'standard', timestamp: 1,
               axes: [0, 0, 0, 0], buttons: Array.from({length: 16}, () => ({pressed: false, touched: false, value: 0}))};
  page.touchPad = pad;
  const realPads = navigator.getGamepads ? navigator.getGamepads.bind(navigator) : () => [];
  const padList = [null, null, null, null];
  navigator.getGamepads = () => {
    const real = realPads() || [];
    let free = -1;
    for (let i = 0; i < padList.length; ++i) {
      padList[i] = real[i] || null;
      if (!padList[i] && free < 0) free = i;
    }
    if (free < 0) return padList;
    pad.index = free;
    padList[free] = pad;
    return padList;
  };
  const changed = () => { pad.timestamp += 1; };
  const box = document.getElementById('touch-pad');
  box.hidden = false;
  for (const button of box.querySelectorAll('[data-button]')) {
    const b = pad.buttons[Number(button.dataset.button)];
    const set = (down) => (e) => {
      e.preventDefault();
      if (b.pressed === down) return;
      b.pressed = b.touched = down;
      b.value = down ? 1 : 0;
      button.classList.toggle('down', down);
      changed();
    };
    button.addEventListener('pointerdown', (e) => {
      button.setPointerCapture(e.pointerId);
      set(true)(e);
    });
    button.addEventListener('pointerup', set(false));
    button.addEventListener('pointercancel', set(false));
  }
  // The stick: the touch's place against the area's middle, out to its edge.
  const stick = document.getElementById('touch-stick');
  const knob = stick.querySelector('.knob');
  const move = (e) => {
    e.preventDefault();
    const r = stick.getBoundingClientRect();
    const half = r.width / 2;
    const x = Math.max(-1, Math.min(1, (e.clientX - r.left - half) / half));
    const y = Math.max(-1, Math.min(1, (e.clientY - r.top - half) / half));
    pad.axes[0] = x;
    pad.axes[1] = y;
    knob.style.transform = `translate(${x * 50}%, ${y * 50}%)`;
    changed();
  };
  const centre = (e) => {
    e.preventDefault();
    pad.axes[0] = pad.axes[1] = 0;
    knob.style.transform = '';
    changed();
  };
  stick.addEventListener('pointerdown', (e) => {
    stick.setPointerCapture(e.pointerId);
    move(e);
  });
  stick.addEventListener('pointermove', (e) => {
    if (stick.hasPointerCapture(e.pointerId)) move(e);
  });
  stick.addEventListener('pointerup', centre);
  stick.addEventListener('pointercancel', centre);
}

// A file can be dropped where there is a fine pointer to drag it with, which a touch
// screen without one (a phone) has not.
document.getElementById('replay-drop').hidden =
  touchScreen && !(window.matchMedia && window.matchMedia('(any-pointer: fine)').matches);

// --- Where there is neither a keyboard (no page can tell; a fine pointer goes with one),
// nor a pad, nor touch.
function showNeeds() {
  const fine = window.matchMedia && window.matchMedia('(any-pointer: fine)').matches;
  const pads = navigator.getGamepads ? [...navigator.getGamepads()].some((p) => p) : false;
  document.getElementById('needs').hidden = fine || pads || touchScreen;
}
window.addEventListener('gamepadconnected', showNeeds);
showNeeds();
// A key or a pointer used on the page shows there is one after all.
for (const type of ['keydown', 'pointerdown']) {
  window.addEventListener(type, () => { document.getElementById('needs').hidden = true; }, true);
}

// --- After the first visit the site is kept for offline play (sw.js).
if ('serviceWorker' in navigator && location.protocol !== 'file:') {
  window.addEventListener('load', () => {
    navigator.serviceWorker.register('sw.js').catch((error) => console.warn('Varnel: no offline copy: ' + error));
  });
}

// --- The kept games: every replay the game keeps (the newest 50 and the 10 best, as the
// program keeps them) listed with its score, ship, date, length and whether the stage was
// cleared; each can be watched, downloaded as its .replay file, or shared as a link that
// carries the file in its fragment (#replay=, in base64url). The program reads the files
// (VarnelReplayList, VarnelScoreTable): the page never reads the replay format itself.
const replayFolder = '/home/web_user/.local/share/Orvindel/Varnel/replays';
const downloadUrls = [];

function programText(call) {
  return Module.UTF8ToString(call());
}

// The program's cap on a replay file's size, which every reader of one applies.
function replayCap() {
  return Module._VarnelReplayCap();
}

// The program's whole check of a replay from outside, as its --replay makes it: "" when
// it would play it, else its reason.
function checkReplay(bytes) {
  Module.FS.writeFile('/tmp/checked.replay', bytes);
  const why = programText(Module._VarnelCheckReplay);
  Module.FS.unlink('/tmp/checked.replay');
  return why;
}

function base64url(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function shareLink(bytes) {
  return location.href.replace(/#.*$/, '') + '#replay=' + base64url(bytes);
}

function watch(bytes, name) {
  if (page.state === 'ready' && !page.gatePassed) {
    page.replay = bytes;
    page.replayName = name;
    passGate();
  } else {
    // The program runs or has ended: the page starts anew with the replay's link.
    location.href = shareLink(bytes);
    location.reload();
  }
}
page.watch = watch;

function showGames() {
  if ((page.state !== 'ready' && page.state !== 'running') || typeof Module._VarnelReplayList !== 'function') return;
  const lines = programText(Module._VarnelReplayList).split('\n').filter((l) => l);
  const body = document.querySelector('#games-list tbody');
  while (downloadUrls.length) URL.revokeObjectURL(downloadUrls.pop());
  body.textContent = '';
  const kept = [];
  for (const line of lines) {
    const [name, score, ship, date, cleared, lengthMs] = line.split('\t');
    let bytes;
    try {
      bytes = Module.FS.readFile(replayFolder + '/' + name);
    } catch (e) {
      continue;  // removed meanwhile
    }
    const row = body.insertRow();
    const seconds = Math.floor(Number(lengthMs) / 1000);
    const when = new Date(Number(date) * 1000).toISOString().replace('T', ' ').slice(0, 19);
    // In the order of the scores table's columns.
    // Each word unbroken, so that a narrow screen breaks the date only between day and time.
    for (const text of [score, ship, when, cleared,
                        `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, '0')}`]) {
      const cell = row.insertCell();
      for (const word of text.split(' ')) {
        const part = document.createElement('span');
        part.textContent = word;
        if (cell.firstChild) cell.append(' ');
        cell.append(part);
      }
    }
    const actions = row.insertCell();
    const play = document.createElement('button');
    play.type = 'button';
    play.textContent = 'watch';
    play.addEventListener('click', () => watch(bytes, name));
    const download = document.createElement('a');
    const url = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    downloadUrls.push(url);
    download.href = url;
    download.download = name;
    download.textContent = 'download';
    const share = document.createElement('a');
    share.href = shareLink(bytes);
    share.textContent = 'link';
    share.title = 'a link that plays this game when opened';
    actions.append(play, download, share);
    kept.push({actions, bytes, file: name});
  }
  if (page.onKeptGames) page.onKeptGames(kept);  // the score board's actions (board.js)
  document.getElementById('games-list').hidden = lines.length === 0;
  document.getElementById('no-games').hidden = lines.length > 0;
  document.getElementById('scores').textContent = programText(Module._VarnelScoreTable);
}

// A replay in the page's link: checked (its characters, its size, then as the program
// checks a file it is given), and watched once the gate is passed. A link that holds none
// gets a sentence at the gate, no error.
function takeLinkedReplay() {
  const hash = location.hash;
  if (!hash.startsWith('#replay=')) return;
  const refuse = (why) => refuseAtGate(`This link holds no replay this game can play (${why}); the game starts as usual.`);
  // No more is decoded than one byte past the program's cap, which is enough for the
  // program to tell a replay too large from one that fits.
  const text = hash.slice('#replay='.length, '#replay='.length + 4 * Math.ceil((replayCap() + 1) / 3));
  if (!/^[A-Za-z0-9_-]+$/.test(text) || text.length % 4 === 1) return refuse('it is not base64url text');
  let bytes;
  try {
    const plain = atob(text.replace(/-/g, '+').replace(/_/g, '/') + '==='.slice((text.length + 3) % 4));
    bytes = Uint8Array.from(plain, (c) => c.charCodeAt(0));
  } catch (e) {
    return refuse('it is not base64url text');
  }
  const why = checkReplay(bytes);
  if (why) return refuse(why);
  page.replay = bytes;
  page.replayName = 'the linked replay';
  page.linked = true;
  document.getElementById('gate-hint').textContent = 'click, tap or press a key to watch the linked replay';
}
// A link pasted into this tab changes only the fragment: the page starts anew with it.
window.addEventListener('hashchange', () => {
  if (location.hash.startsWith('#replay=')) location.reload();
});
