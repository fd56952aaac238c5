// Runs inside the game's module before it starts: saved progress lives in IndexedDB.
// /save is the data directory (prefs.db, the log, analytics events). It is filled from
// IndexedDB before main() runs, and written back after each durable change of the saved
// progress and whenever the page is hidden (a phone may drop a hidden page without warning).
// Nothing is written back before the stored copy has been read: IDBFS makes IndexedDB match the
// folder, so writing an empty folder would delete the player's progress.
var Module = typeof Module !== 'undefined' ? Module : {};
(function () {
  var dataDir = '/save';
  var syncing = false, again = false;
  var readBack = false;  // the stored copy is in /save: writing it back is safe
  // The page is being left (another address, a reload). WebKit keeps a left page frozen in its
  // back/forward cache; a write to IndexedDB still under way then holds the next page's start-up
  // read for good. What the game saved is written at once, so nothing is lost by skipping the
  // hidden-page copy; switching apps hides the page without leaving it, and that copy stays.
  var leaving = false;
  window.addEventListener('pagehide', function () { leaving = true; });
  window.addEventListener('pageshow', function (e) { if (e.persisted) leaving = false; });
  function syncOut() {
    if (!readBack) return;
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.error('citydrive: saving progress to IndexedDB failed: ' + err);
      else Module.savedCopies = (Module.savedCopies || 0) + 1;  // a test waits on this
      if (again) { again = false; syncOut(); }
    });
  }
  // Many writes in one frame make one copy, after the frame.
  var queued = false;
  Module.onSavedProgress = function () {
    if (queued) return;
    queued = true;
    setTimeout(function () { queued = false; syncOut(); }, 0);
  };
  Module.syncSavedProgress = syncOut;
  Module.saveReadTimeoutMs = Module.saveReadTimeoutMs || 15000;
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdirTree(dataDir);
    FS.mount(IDBFS, {}, dataDir);
    addRunDependency('citydrive-save');
    // A browser that never answers (storage held by another page) is told to the player, and
    // the game still starts should the answer come late.
    var stalled = setTimeout(function () {
      console.error('citydrive: the saved progress has not come from IndexedDB after ' + Module.saveReadTimeoutMs / 1000 + ' s');
      if (Module.onSaveReadStalled) Module.onSaveReadStalled();
    }, Module.saveReadTimeoutMs);
    FS.syncfs(true, function (err) {
      clearTimeout(stalled);
      if (err) {
        // Played without keeping progress: what IndexedDB holds is never written over.
        console.error('citydrive: reading saved progress from IndexedDB failed (' + err + '); this session is not saved');
      } else {
        readBack = true;
      }
      removeRunDependency('citydrive-save');
    });
  });
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden' && Module.calledRun && !leaving) syncOut();
  });
  // The command line: the data directory, then what the address asks for
  // (index.html?args=--scene%20City). ?script=FILE plays a script fetched from the same server.
  var params = new URLSearchParams(location.search);
  var args = ['--data-dir', dataDir];
  // Without options the page starts as the program does: the build list's first scene.
  (params.get('args') || '').split(' ').forEach(function (a) { if (a.length > 0) args.push(a); });
  Module.arguments = args;
  var script = params.get('script');
  if (script) {
    Module.preRun.push(function () {
      addRunDependency('citydrive-script');
      fetch(script).then(function (r) {
        if (!r.ok) throw new Error(r.status + ' ' + r.statusText);
        return r.text();
      }).then(function (text) {
        FS.writeFile('/script.txt', text);
        args.push('--script', '/script.txt');  // the same array main() is called with
      }).catch(function (e) {
        console.error('citydrive: cannot fetch the script ' + script + ': ' + e);
      }).finally(function () { removeRunDependency('citydrive-script'); });
    });
  }
})();
