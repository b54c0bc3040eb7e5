// The stored settings live in /data, a folder kept in the page's IndexedDB. Every frame that wrote
// to them copies them out at once; a copy asked for while one runs follows it. A copy the browser
// refuses (its storage full, say) is tried again, later and later, and the player is told, once
// when saving stops working and once when it works again.
'use strict';
(function () {
  if (Sky.noGame) return;
  const store = { usable: true, busy: false, again: false, synced: 0, failures: 0, retryMs: 0, error: '' };
  window.skyStore = store;
  let retry = 0;

  // No IndexedDB at all, or it will not open: nothing can be kept, so nothing is tried again.
  function refused(err) {
    store.usable = false;
    console.warn('storage refused:', err);
    Sky.note('This browser does not let the game store anything here (private window or full ' +
             'storage): your progress is kept only until this page is closed.');
  }

  function failed(err) {
    store.failures++;
    store.error = (err && (err.name || err.message)) || String(err);
    console.warn('saving failed (' + store.failures + '):', err);
    if (store.failures === 1)
      Sky.note('Your progress could not be saved (' + store.error +
               (store.error === 'QuotaExceededError' ? ': the browser\'s storage is full' : '') + '). ' +
               'The game keeps trying; until then, progress lasts only while this page is open.', 12000);
    store.retryMs = Math.min(30000, 1000 * Math.pow(2, Math.min(store.failures - 1, 5)));
    retry = setTimeout(() => { retry = 0; sync(); }, store.retryMs);
  }

  function sync() {
    if (!store.usable) return;
    if (retry) return;  // the copy tried again later takes whatever changed until then
    if (store.busy) { store.again = true; return; }
    store.busy = true;
    store.again = false;
    Module.FS.syncfs(false, err => {
      store.busy = false;
      if (err) { failed(err); return; }
      store.synced++;
      if (store.failures) {
        store.failures = 0;
        Sky.note('Your progress is saved again.', 4000);
      }
      if (store.again) sync();
    });
  }
  Module.skySyncStore = sync;

  // Emscripten's copy-out (3.1.6) never calls back when the browser aborts its transaction, which a
  // full quota does, and takes a refused write for a success: saving then stops for good and
  // silently. This one answers with the browser's reason. Reading in at start stays theirs.
  function reconcile(src, dst, callback) {
    const IDBFS = Module.IDBFS;
    if (dst.type !== 'remote') return reconcile.original(src, dst, callback);
    const create = Object.keys(src.entries).filter(k => !dst.entries[k] ||
        src.entries[k].timestamp.getTime() !== dst.entries[k].timestamp.getTime());
    const remove = Object.keys(dst.entries).filter(k => !src.entries[k]);
    if (!create.length && !remove.length) return callback(null);
    let done = false, why = null;
    const finish = err => { if (!done) { done = true; callback(err); } };
    let tx;
    try {
      tx = dst.db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
    } catch (e) {
      return finish(e);
    }
    const files = tx.objectStore(IDBFS.DB_STORE_NAME);
    const fail = e => {
      why = why || e;
      try { tx.abort(); } catch (_) { /* already ending */ }
    };
    tx.oncomplete = () => finish(null);
    tx.onabort = () => finish(why || tx.error || new DOMException('the copy was aborted', 'AbortError'));
    // Directories before the files in them; files removed before their directories.
    for (const path of create.sort())
      IDBFS.loadLocalEntry(path, (err, entry) => {
        if (err) return fail(err);
        try { files.put(entry, path); } catch (e) { fail(e); }
      });
    for (const path of remove.sort().reverse())
      try { files.delete(path); } catch (e) { fail(e); }
  }

  function mount() {
    Module.ENV.XDG_DATA_HOME = '/data';
    Module.FS.mkdir('/data');
    try {
      if (!window.indexedDB) throw new Error('no IndexedDB');
      Module.FS.mount(Module.IDBFS, {}, '/data');
    } catch (err) {
      refused(err);
      return;
    }
    if (!reconcile.original) {
      reconcile.original = Module.IDBFS.reconcile;
      Module.IDBFS.reconcile = reconcile;
    }
    Module.addRunDependency('sky-store');
    Module.FS.syncfs(true, err => {
      if (err) refused(err);
      Module.removeRunDependency('sky-store');
    });
  }
  Module.preRun.push(mount);
})();
