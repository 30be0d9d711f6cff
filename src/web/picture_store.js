// The page's side of the web build's start-up: the latest saved picture kept in the browser's
// storage (IndexedDB) across visits, handed to the page whenever it is saved, and the program's
// end. The page listens through Module.onPictureSaved(bytes), Module.onPictureKept(kept, reason)
// and Module.onProgramEnded(exitCode).
//
// Storage may fail (the site's quota used up, a transaction aborted) or never answer (an open
// blocked by another tab, a browser that hangs): the program never waits on it. The picture of
// an earlier visit is used only if it comes back within a moment; each save is stored in the
// background, the latest one first, and the page is told whether it was kept.
mergeInto(LibraryManager.library, {
  $PictureStorage: {
    START_WAIT_MS: 1000, // how long the start waits for the picture of an earlier visit
    SAVE_WAIT_MS: 5000, // how long a save may take to be stored before it counts as not kept
    database: null, // the promise of the open database

    // `promise`, or a rejection with `what` once `ms` have passed without an answer.
    withinTime: function (promise, ms, what) {
      let timer;
      const late = new Promise((resolve, reject) => {
        timer = setTimeout(() => reject(new Error(what)), ms);
      });
      return Promise.race([promise, late]).finally(() => clearTimeout(timer));
    },

    open: function () {
      return new Promise((resolve, reject) => {
        const request = indexedDB.open('tintflux', 1);
        request.onupgradeneeded = () => request.result.createObjectStore('pictures');
        request.onsuccess = () => {
          const database = request.result;
          database.onversionchange = () => database.close();
          resolve(database);
        };
        request.onerror = () => reject(request.error);
      });
    },

    // Runs one request on the store; its result once the transaction is complete.
    transact: async function (mode, makeRequest) {
      const database = await PictureStorage.database;
      return new Promise((resolve, reject) => {
        const transaction = database.transaction('pictures', mode);
        const request = makeRequest(transaction.objectStore('pictures'));
        transaction.oncomplete = () => resolve(request.result);
        transaction.onabort = () => reject(transaction.error ?? new Error('the transaction was aborted'));
      });
    },

    // What a failure is called on the page: the browser's name for it, or what did not answer.
    reason: function (error) {
      return (error && (error.name !== 'Error' ? error.name : error.message)) || 'no storage';
    },
  },

  KeepPictures__deps: ['$FS', '$PATH_FS', '$PictureStorage'],
  KeepPictures: function (pathPointer) {
    const storage = PictureStorage;
    const picture = PATH_FS.resolve(UTF8ToString(pathPointer));
    return Asyncify.handleAsync(async () => {
      try {
        storage.database = storage.open();
        storage.database.catch(() => {}); // said when a save is not kept
        const earlier = await storage.withinTime(
          storage.transact('readonly', (store) => store.get('latest')), storage.START_WAIT_MS,
          'the storage did not answer');
        if (earlier instanceof Uint8Array) FS.writeFile(picture, earlier);
      } catch (error) {
        // Without the picture of an earlier visit; whether saves are kept is said as they come.
      }

      // The latest save waiting to be stored, and whether one is being stored now.
      let waiting = null;
      let storing = false;
      const storeWaiting = async () => {
        storing = true;
        while (waiting) {
          const bytes = waiting;
          waiting = null;
          try {
            await storage.withinTime(storage.transact('readwrite', (store) => store.put(bytes, 'latest')),
              storage.SAVE_WAIT_MS, 'the storage did not answer');
            if (Module.onPictureKept) Module.onPictureKept(true, '');
          } catch (error) {
            if (Module.onPictureKept) Module.onPictureKept(false, storage.reason(error));
          }
        }
        storing = false;
      };
      // Every save puts the finished file in place by renaming it over the picture; the page is
      // told once the program is back in its message loop.
      const offer = (store) => {
        const bytes = FS.readFile(picture);
        if (Module.onPictureSaved) Module.onPictureSaved(bytes);
        if (!store) return;
        waiting = bytes;
        if (!storing) storeWaiting();
      };
      // The file system's rename leaves the node it replaced in its table of names, holding the
      // replaced file's bytes for good; it is taken out here.
      const rename = FS.rename;
      FS.rename = (oldPath, newPath) => {
        const replaced = FS.analyzePath(newPath, true).object;
        rename(oldPath, newPath);
        if (replaced && replaced !== FS.analyzePath(newPath, true).object) FS.hashRemoveNode(replaced);
        if (PATH_FS.resolve(newPath) === picture) queueMicrotask(() => offer(true));
      };
      if (FS.analyzePath(picture).exists) offer(false);
    });
  },
  ReportProgramEnded: function (exitCode) {
    if (Module.onProgramEnded) Module.onProgramEnded(exitCode);
  },
});
