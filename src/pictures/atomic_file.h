// A file that takes its target's place whole or not at all, for folders that every user may
// write (the system's temporary folder). It is written to a temporary beside the target, under a
// new unpredictable name made exclusively, so that nothing another user put there (a file, a
// link, a FIFO) is ever opened; its bytes are flushed to the disk before it is renamed over the
// target, so that whatever happens the target holds the old picture or the new one. On any
// failure the old file stays as it was and the temporary is removed.
//
// Only a regular file, a link (which is replaced, never followed) or nothing is replaced: a
// device, FIFO, socket or folder at the target is left as it is and the commit fails. Each
// creation first removes the temporaries of the same picture that killed saves left behind:
// files of ours only, of the temporaries' form and not in use, never through a link.
#pragma once

#include <csignal>
#include <cstddef>
#include <cstdio>
#include <string>

#include "pictures/picture_sink.h"

// The reason a commit gives, in errno, for something at the target that is not replaced. The
// system has no number of its own for it.
constexpr int NOT_A_REGULAR_FILE = 0x7466;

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
  bool Write(const void* data, std::size_t size) override;
  // Makes the commit fail with `reason`, unless a write has already failed with its own.
  void Fail(int reason);
  // Puts the finished file in the target's place; false with errno saying why (a failed write's
  // own reason first). The temporary is gone either way.
  bool Commit();

 private:
  void Abandon();

  const volatile std::sig_atomic_t* stop;
  std::string folder;     // the target's folder, with its separator; empty for the current one
  std::string name;       // the target's file name
  std::string temporary;  // the temporary's file name, beside the target
  std::FILE* file = nullptr;
  int folderDescriptor = -1;  // where the system opens files relative to a folder
  int writeError = 0;         // errno of the first failed write
};
