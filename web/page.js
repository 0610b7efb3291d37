// The page around the game: the start gate, the picture's scaling, full screen, the end of
// the game and its errors. The program (Varnel.js) starts only once the gate is passed: a
// key unlocks the page's sound, and a pad button lets the browser reveal its game pads, so
// the start-up finds both.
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

function note(text) {
  page.messages.push(text);
  messagesBox.textContent += text + '\n';
}

// Ends the page's part: the game has ended (status 0) or failed, with the reason in the page.
function showEnd(failure) {
  if (page.state === 'ended' || page.state === 'failed') return;
  page.state = failure ? 'failed' : 'ended';
  document.getElementById('gate').hidden = true;
  document.getElementById('ended-text').textContent = failure ? 'The game stopped with an error.'
                                                              : 'The game has ended.';
  document.getElementById('failure-text').textContent = failure || '';
  document.getElementById('ended').hidden = false;
  if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
  document.getElementById('again').focus();
}

var Module = {
  canvas,
  print: (text) => console.log(text),
  printErr: (text) => {
    console.warn(text);
    note(text);
  },
  onRuntimeInitialized() {
    page.state = 'ready';
    document.getElementById('loading').hidden = true;
    if (page.gatePassed) start();
  },
  // A message box of the game: shown in the page, and the game goes on as after OK.
  varnelMessage(text, caption) {
    note(caption + ': ' + text);
    page.lastMessage = text;
  },
  varnelSettingsStored() { page.settingsStores += 1; },
  onExit(status) {
    showEnd(status === 0 ? '' : (page.lastMessage || 'It ended with status ' + status + '.'));
  },
  onAbort(what) { showEnd(String(what)); },
};

window.addEventListener('error', (e) => showEnd(e.message || String(e.error)));
window.addEventListener('unhandledrejection', (e) => showEnd(String(e.reason)));

// --- The scaling: the largest whole factor of 640 x 480 (in device pixels) that fits the
// picture's box; a box smaller than the picture shrinks it as a whole.
function fit() {
  const ratio = window.devicePixelRatio || 1;
  const w = stageBox.clientWidth * ratio, h = stageBox.clientHeight * ratio;
  let k = Math.floor(Math.min(w / 640, h / 480));
  if (k < 1) k = Math.min(w / 640, h / 480);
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

// --- The start gate.
function start() {
  if (page.state !== 'ready') return;
  page.state = 'running';
  document.getElementById('gate').hidden = true;
  canvas.focus();
  if (page.replay) {
    // A replay chosen or dropped: the program shows it instead of a game (Escape ends it).
    Module.FS.writeFile('/tmp/chosen.replay', page.replay);
    Module.callMain(['--replay', '/tmp/chosen.replay']);
  } else {
    Module.callMain([]);
  }
}

// --- A replay file, chosen or dropped onto the page before the game starts: it passes the gate.
function takeReplay(file) {
  if (!file || page.gatePassed) return;
  file.arrayBuffer().then((bytes) => {
    page.replay = new Uint8Array(bytes);
    page.replayName = file.name;
    passGate();
  }, (error) => note('The replay could not be read: ' + error));
}
const replayInput = document.getElementById('replay-file');
replayInput.addEventListener('change', () => takeReplay(replayInput.files[0]));
// The chooser takes its own clicks; they do not pass the gate.
replayInput.addEventListener('pointerdown', (e) => e.stopPropagation());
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

function onGateKey(e) {
  if (e.target && e.target.id === 'replay-file') return;  // the replay chooser's own keys
  // Keys the browser keeps for itself (reload, tab switching, full screen) pass the gate
  // only as they always act; the game's own keys do not scroll the page.
  if (!e.ctrlKey && !e.metaKey && !e.altKey) e.preventDefault();
  passGate();
}
window.addEventListener('keydown', onGateKey, true);
document.getElementById('gate').addEventListener('pointerdown', passGate);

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
