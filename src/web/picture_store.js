// The page's side of the web build's start-up: the folder of the saved pictures in IndexedDB, the
// latest picture handed to the page whenever it is saved, and the program's end. The page listens
// through Module.onPictureSaved(bytes) and Module.onProgramEnded(exitCode).
mergeInto(LibraryManager.library, {
  KeepPictures__deps: ['$FS', '$IDBFS', '$PATH', '$PATH_FS'],
  KeepPictures: function (pathPointer) {
    const path = UTF8ToString(pathPointer);
    return Asyncify.handleAsync(async () => {
      let stored = true;
      try {
        FS.mount(IDBFS, {}, PATH.dirname(path));
        await new Promise((resolve, reject) => {
          FS.syncfs(true, (error) => (error ? reject(error) : resolve()));
        });
      } catch (error) {
        stored = false; // no IndexedDB (a private window, a file: page): the folder is the page's
      }
      // One store at a time; a save during a store is stored after it.
      let syncing = false;
      let again = false;
      const store = () => {
        if (!stored) return;
        if (syncing) {
          again = true;
          return;
        }
        syncing = true;
        FS.syncfs(false, () => {
          syncing = false;
          if (again) {
            again = false;
            store();
          }
        });
      };
      // Every save puts the finished file in place by renaming it over the picture; the page is
      // told once the program is back in its message loop.
      const picture = PATH_FS.resolve(path);
      const offer = () => {
        if (Module.onPictureSaved) Module.onPictureSaved(FS.readFile(picture));
        store();
      };
      // The file system's rename leaves the node it replaced in its table of names, holding the
      // replaced file's bytes for good; it is taken out here.
      const rename = FS.rename;
      FS.rename = (oldPath, newPath) => {
        const replaced = FS.analyzePath(newPath, true).object;
        rename(oldPath, newPath);
        if (replaced && replaced !== FS.analyzePath(newPath, true).object) FS.hashRemoveNode(replaced);
        if (PATH_FS.resolve(newPath) === picture) queueMicrotask(offer);
      };
      if (FS.analyzePath(picture).exists) offer();
    });
  },
  ReportProgramEnded: function (exitCode) {
    if (Module.onProgramEnded) Module.onProgramEnded(exitCode);
  },
});
