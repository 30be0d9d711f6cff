// A picture file that takes its target's place whole or not at all, through the system's atomic
// replace (platform/portable/system/atomic_replace.h: an unpredictable temporary beside the
// target, flushed, then renamed over it; a device, FIFO, socket or folder at the target is left
// as it is and the commit fails with NOT_A_REGULAR_FILE or EISDIR). What it adds for the
// encoders: the first failed write is kept as the commit's reason, and a long encoding gives up
// at its next write once it is told to stop.
#pragma once

#include <csignal>
#include <cstddef>
#include <memory>
#include <string>

#include "pictures/picture_sink.h"
#include "platform/portable/system/atomic_replace.h"

using portable::NOT_A_REGULAR_FILE;

// errno's text for `reason`, or ours for NOT_A_REGULAR_FILE.
const char* FailureText(int reason);

class AtomicFile : public PictureSink {
 public:
  // Once `stop` is set, every further write fails: a long encoding gives up at its next write.
  explicit AtomicFile(const volatile std::sig_atomic_t* stop = nullptr);
  ~AtomicFile();  // an uncommitted temporary is removed
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Makes the temporary for `target`; false with errno saying why.
  bool Create(const std::string& target);
  // Makes the temporary for the file `name` in `folder`, which outlives the file; false with
  // errno saying why.
  bool Create(const portable::Folder& folder, const std::string& name);
  bool Write(const void* data, std::size_t size) override;
  // Makes the commit fail with `reason`, unless a write has already failed with its own.
  void Fail(int reason);
  // Puts the finished file in the target's place; false with errno saying why (a failed write's
  // own reason first). The temporary is gone either way.
  bool Commit();

 private:
  const volatile std::sig_atomic_t* stop;
  std::unique_ptr<portable::Folder> ownFolder;  // the target's, when given by its path
  portable::AtomicReplace replace;
  bool created = false;
  int writeError = 0;  // errno of the first failed write
};
