// The folder a run writes its pictures into, opened once: a link to a folder is that folder, and
// every picture is written relative to it, so that the run writes nowhere else however its path
// changes meanwhile. Each picture is written as the viewer saves its own, through the system's
// atomic replace: it is always whole, as it was or as the run made it. Runs into one folder take
// turns on its lock file, so that runs at once leave the pictures of the one that ran last; the
// lock file goes with the run that held it last.
#pragma once

#include <csignal>
#include <functional>
#include <memory>
#include <string>

#include "imaging/graph.h"
#include "platform/portable/system/folder.h"
#include "platform/portable/system/lock_file.h"
#include "render/render_options.h"

class OutputFolder {
 public:
  // Makes the folder `path` (with its parents) if needed, opens it, and takes the turn of its
  // runs, calling `waiting` if another run has it first; then removes the temporaries that
  // killed runs left there. Null with errno saying why.
  static std::unique_ptr<OutputFolder> Open(const std::string& path,
                                            const std::function<void()>& waiting);
  ~OutputFolder();  // gives the turn to the next run
  OutputFolder(const OutputFolder&) = delete;
  OutputFolder& operator=(const OutputFolder&) = delete;

  // Writes the image as the picture `name`; false with errno saying why (NOT_A_REGULAR_FILE or
  // EISDIR when something other than a file has its name, which is left as it is). Once `stop`
  // is set, an encoding gives up at its next write.
  bool Write(PictureFormat format, const std::string& name, Graph& image,
             const volatile std::sig_atomic_t& stop);

  // Makes what was written survive a power cut; false with errno.
  bool Flush() const;

  // Gives the turn to the next run now, for a run that ends at once, from any thread: the lock
  // file of the folder open goes, and no folder is opened or let go after this.
  static void LetGoAtOnce();

 private:
  OutputFolder(std::unique_ptr<portable::Folder> folder, std::unique_ptr<portable::LockFile> lock)
      : folder(std::move(folder)), lock(std::move(lock)) {}

  std::unique_ptr<portable::Folder> folder;
  std::unique_ptr<portable::LockFile> lock;
};
