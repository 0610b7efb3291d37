// The program's side of the page (linked into the program's script; index.html is the rest).
// The settings folder and the replay folder live in the browser's storage: they are read
// before the program starts and stored after every write. The program ends in
// Module.onExit, which the page sets.
//
// Each write is kept twice: at once in the page's localStorage (a write there is done when
// the call returns, so one made as the tab closes is kept), and in IndexedDB, whose store
// takes a while. At the start the localStorage copy, where there is one, is the newer.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(() => {
  const folder = '/home/web_user/.config/Orvindel';
  const copyKey = 'varnel.settings';
  FS.mkdirTree(folder);
  FS.mount(IDBFS, {}, folder);
  // The replays: $XDG_DATA_HOME is unset, so they go to ~/.local/share/Orvindel/Varnel/replays.
  const data = '/home/web_user/.local/share/Orvindel';
  FS.mkdirTree(data);
  FS.mount(IDBFS, {}, data);
  addRunDependency('varnel-settings');
  FS.syncfs(true, (error) => {
    if (error) err('Varnel: the stored settings could not be read: ' + error);
    restoreCopy();
    removeRunDependency('varnel-settings');
  });
  // The copy: {file name: its bytes as Latin-1 text}, only plain names of the folder.
  const restoreCopy = () => {
    let files;
    try {
      files = JSON.parse(localStorage.getItem(copyKey) || '{}');
    } catch (e) {
      return;  // no storage, or not ours: the IndexedDB copy stands
    }
    if (!files || typeof files !== 'object') return;
    for (const name of Object.keys(files)) {
      const text = files[name];
      if (!/^[\w.-]{1,64}$/.test(name) || typeof text !== 'string' || text.length > 65536) continue;
      FS.writeFile(folder + '/' + name, Uint8Array.from(text, (c) => c.charCodeAt(0) & 0xff));
    }
  };
  const keepCopy = () => {
    const files = {};
    for (const name of FS.readdir(folder)) {
      const path = folder + '/' + name;
      if (name === '.' || name === '..' || !FS.isFile(FS.stat(path).mode)) continue;
      files[name] = Array.from(FS.readFile(path), (b) => String.fromCharCode(b)).join('');
    }
    try {
      localStorage.setItem(copyKey, JSON.stringify(files));
    } catch (e) {
      err('Varnel: the settings could not be kept in the page\'s storage: ' + e);
    }
  };
  // A write replaces the file through a rename; storing it is one transaction, so the
  // browser keeps the old file or the new one. Writes that come during a store wait for it.
  let storing = false, again = false;
  const store = () => {
    if (storing) { again = true; return; }
    storing = true;
    FS.syncfs(false, (error) => {
      storing = false;
      if (error) err('Varnel: the settings or replays could not be stored: ' + error);
      if (again) { again = false; store(); }
      else if (typeof Module['varnelSettingsStored'] === 'function') Module['varnelSettingsStored']();
    });
  };
  Module['varnelSettingsWritten'] = () => {
    keepCopy();
    store();
  };
  Module['varnelReplayWritten'] = () => {
    store();
    if (typeof Module['varnelReplaysChanged'] === 'function') Module['varnelReplaysChanged']();
  };
});

// The tab closes (web/page.js calls this on pagehide): the program's end runs within the
// call. Every wait on the way (a file's fsync stores its folder, SDL delays) would hand the
// page back through asyncify, and the page would be gone before the end came: they return
// at once instead. The settings are kept by then in localStorage (above).
Module['varnelClose'] = () => {
  Asyncify.handleSleep = Asyncify.handleAsync = () => 0;
  Module['_VarnelPageClosing']();
};
