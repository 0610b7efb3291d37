// varnel-sim under node: SDL's joystick driver asks the browser's navigator for game pads
// and registers its listeners on window when it starts; under node there are neither.
// They are made only before main, after emscripten has told node from a browser.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(() => {
  if (typeof navigator === 'undefined') globalThis.navigator = {};
  if (typeof navigator.getGamepads !== 'function') navigator.getGamepads = () => [];
  if (typeof window === 'undefined') {
    globalThis.window = {addEventListener() {}, removeEventListener() {}};
  }
  // The event targets were listed when the script loaded, before window existed.
  if (typeof specialHTMLTargets !== 'undefined') specialHTMLTargets[2] = globalThis.window;
});
