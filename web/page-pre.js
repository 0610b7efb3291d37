// The program's side of the page (linked into the program's script; index.html is the rest).
// The settings folder lives in the browser's storage: it is read before the program starts
// and stored after every write. The program ends in Module.onExit, which the page sets.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(() => {
  const folder = '/home/web_user/.config/Orvindel';
  FS.mkdirTree(folder);
  FS.mount(IDBFS, {}, folder);
  addRunDependency('varnel-settings');
  FS.syncfs(true, (error) => {
    if (error) err('Varnel: the stored settings could not be read: ' + error);
    removeRunDependency('varnel-settings');
  });
  // A write replaces the file through a rename; storing it is one transaction, so the
  // browser keeps the old file or the new one. Writes that come during a store wait for it.
  let storing = false, again = false;
  const store = () => {
    if (storing) { again = true; return; }
    storing = true;
    FS.syncfs(false, (error) => {
      storing = false;
      if (error) err('Varnel: the settings could not be stored: ' + error);
      if (again) { again = false; store(); }
      else if (typeof Module['varnelSettingsStored'] === 'function') Module['varnelSettingsStored']();
    });
  };
  Module['varnelSettingsWritten'] = store;
});
