// The program's side of the page (linked into the program's script; index.html is the rest).
// The settings folder and the replay folder live in the browser's storage: they are read
// before the program starts and stored after every write. The program ends in
// Module.onExit, which the page sets.
//
// Each write of the settings is kept twice: at once in the page's localStorage (a write
// there is done when the call returns, so one made as the tab closes is kept), and in
// IndexedDB, whose store takes a while. At the start the localStorage copy, where there is
// one, is the newer. A replay written as the tab closes (the game that was being played,
// marked as ended early) is kept in localStorage too, until the next load has stored it.
// The program names itself as the installed command does, in its usage and refusals.
Module['thisProgram'] = 'varnel';
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(() => {
  const folder = '/home/web_user/.config/Orvindel';
  const copyKey = 'varnel.settings';
  FS.mkdirTree(folder);
  FS.mount(IDBFS, {}, folder);
  // The replays: $XDG_DATA_HOME is unset, so they go to ~/.local/share/Orvindel/Varnel/replays.
  const data = '/home/web_user/.local/share/Orvindel';
  const replays = data + '/Varnel/replays';
  const closingKey = 'varnel.closing-replays';
  FS.mkdirTree(data);
  FS.mount(IDBFS, {}, data);
  addRunDependency('varnel-settings');
  FS.syncfs(true, (error) => {
    if (error) err('Varnel page: the stored settings or replays could not all be read: ' + error);
    restoreCopy(copyKey, folder, 65536, () => true);
    // The program's own size cap for a replay file (a pure function, callable before main).
    const most = Module['_VarnelReplayCap']();
    if (restoreCopy(closingKey, replays, most, (name) => name.endsWith('.replay') && !exists(replays + '/' + name)))
      closingStored = true;
    removeRunDependency('varnel-settings');
    if (closingStored) store();
  });

  // The copies in localStorage: {file name: its bytes as Latin-1 text}. Whatever the
  // storage holds, however it was made, costs at most the entry that is wrong: that entry
  // is dropped, with one line on the console, and the program starts.
  const warn = (text) => console.warn('Varnel: ' + text);
  const dropKey = (key) => {
    try {
      localStorage.removeItem(key);
    } catch (e) {
      // no storage: nothing to drop
    }
  };
  const readCopy = (key) => {
    let text = null;
    try {
      text = localStorage.getItem(key);
    } catch (e) {
      return {};  // no storage: the IndexedDB copy stands
    }
    if (text === null) return {};
    let files;
    try {
      files = JSON.parse(text);
    } catch (e) {
      // not JSON: the whole entry is the damaged one
    }
    if (!files || typeof files !== 'object' || Array.isArray(files)) {
      warn(`the page's stored ${key} is not a list of files: dropped`);
      dropKey(key);
      return {};
    }
    return files;
  };
  const exists = (path) => {
    try {
      FS.stat(path);
      return true;
    } catch (e) {
      return false;
    }
  };
  // Writes the good entries of a copy that `wanted` takes into the folder; a bad entry is
  // dropped from the copy. Answers whether any entry was written.
  const restoreCopy = (key, into, most, wanted) => {
    const files = readCopy(key);
    let wrote = false, dropped = false;
    for (const name of Object.keys(files)) {
      const text = files[name];
      let why = '';
      // A plain name of the folder: no "." or "..", no separator, nothing hidden.
      if (!/^[A-Za-z0-9_-][A-Za-z0-9_.-]{0,63}$/.test(name)) why = 'its name is no plain file name';
      else if (typeof text !== 'string') why = 'it is no text';
      else if (text.length > most) why = `it is larger than ${most} bytes`;
      else if (/[^\x00-\xff]/.test(text)) why = 'it holds characters no byte is';
      else if (wanted(name)) {
        try {
          FS.mkdirTree(into);
          FS.writeFile(into + '/' + name, Uint8Array.from(text, (c) => c.charCodeAt(0)));
          wrote = true;
        } catch (e) {
          why = 'it cannot be written (' + e + ')';
        }
      }
      if (why) {
        warn(`an entry of the page's stored ${key} is dropped, as ${why}: ${JSON.stringify(name.slice(0, 80))}`);
        delete files[name];
        dropped = true;
      }
    }
    if (dropped) writeCopy(key, files);
    return wrote;
  };
  const writeCopy = (key, files) => {
    try {
      if (Object.keys(files).length) localStorage.setItem(key, JSON.stringify(files));
      else localStorage.removeItem(key);
      return true;
    } catch (e) {
      err(`Varnel page: ${key} could not be kept in the page's storage: ` + e);
      return false;
    }
  };
  const fileCopy = (path) => Array.from(FS.readFile(path), (b) => String.fromCharCode(b)).join('');
  const keepCopy = () => {
    const files = {};
    for (const name of FS.readdir(folder)) {
      const path = folder + '/' + name;
      if (name !== '.' && name !== '..' && FS.isFile(FS.stat(path).mode)) files[name] = fileCopy(path);
    }
    writeCopy(copyKey, files);
  };

  // A write replaces the file through a rename; storing it is one transaction, so the
  // browser keeps the old file or the new one. Writes that come during a store wait for it.
  // Once a store after the start is done, the replays kept as the last tab closed are in
  // IndexedDB, and their copy goes.
  let storing = false, again = false, closingStored = false;
  const store = () => {
    if (storing) { again = true; return; }
    storing = true;
    const copied = closingStored;
    FS.syncfs(false, (error) => {
      storing = false;
      if (error) err('Varnel page: the settings or replays could not be stored: ' + error);
      else if (copied && !closing) {
        closingStored = false;
        dropKey(closingKey);
      }
      if (again) { again = false; store(); }
      else if (typeof Module['varnelSettingsStored'] === 'function') Module['varnelSettingsStored']();
    });
  };
  Module['varnelSettingsWritten'] = () => {
    keepCopy();
    store();
  };
  // Whether settings are stored; resetting removes them from both stores, then calls done.
  const settingsFiles = () => FS.readdir(folder).filter((n) => n !== '.' && n !== '..');
  Module['varnelStoredSettings'] = () => settingsFiles().length > 0;
  Module['varnelResetSettings'] = (done) => {
    for (const name of settingsFiles()) {
      try {
        const path = folder + '/' + name;
        if (FS.isDir(FS.stat(path).mode)) FS.rmdir(path);
        else FS.unlink(path);
      } catch (e) {
        err(`Varnel page: the stored setting ${name} could not be removed: ` + e);
      }
    }
    dropKey(copyKey);
    FS.syncfs(false, (error) => {
      if (error) err('Varnel page: the settings could not be reset in the page\'s storage: ' + error);
      done();
    });
  };
  // The tab is closing: the replays that are new since the close began are kept at once.
  let closing = null;
  Module['varnelClosing'] = () => {
    closing = new Set(exists(replays) ? FS.readdir(replays) : []);
  };
  Module['varnelReplayWritten'] = () => {
    if (closing && exists(replays)) {
      const files = readCopy(closingKey);
      for (const name of FS.readdir(replays)) {
        if (!closing.has(name) && name.endsWith('.replay')) files[name] = fileCopy(replays + '/' + name);
      }
      writeCopy(closingKey, files);
    }
    store();
    if (typeof Module['varnelReplaysChanged'] === 'function') Module['varnelReplaysChanged']();
  };
});

// The tab closes (web/page.js calls this on pagehide): the program's end runs within the
// call. Every wait on the way (a file's fsync stores its folder, SDL delays) would hand the
// page back through asyncify, and the page would be gone before the end came: they return
// at once instead. The settings, and the replay of a game in progress, are kept by then in
// localStorage (above).
Module['varnelClose'] = () => {
  Asyncify.handleSleep = Asyncify.handleAsync = () => 0;
  Module['varnelClosing']();
  Module['_VarnelPageClosing']();
};
