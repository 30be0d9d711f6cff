// Replacing a file whole or not at all, in folders that every user may write (the system's
// temporary folder). The new bytes go to a temporary beside the target, under a new unpredictable
// name made exclusively and opened without following links, so that nothing another user put
// there (a file, a link, a FIFO) is ever opened; they are flushed to the disk before the temporary
// is renamed over the target, so that whatever happens the target holds the old bytes or the new.
// On any failure the old file stays as it was and the temporary is removed.
//
// Only a regular file, a link (which is replaced, never followed) or nothing is replaced: a
// device, FIFO, socket or folder at the target is left as it is and the commit fails. Each
// creation first removes the temporaries of the same target that killed writers left behind:
// files of the user's own only, of the temporaries' form and not in use, never through a link.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "platform/portable/system/folder.h"

namespace portable {

// The reason a commit gives, in errno, for something at the target that is not replaced. The
// system has no number of its own for it.
constexpr int NOT_A_REGULAR_FILE = 0x7466;

class AtomicReplace {
 public:
  AtomicReplace() = default;
  ~AtomicReplace();  // an uncommitted temporary is removed
  AtomicReplace(const AtomicReplace&) = delete;
  AtomicReplace& operator=(const AtomicReplace&) = delete;

  // Makes the temporary for the file `name` in `folder`, which outlives the replace; false with
  // errno saying why.
  bool Create(const Folder& folder, const std::string& name);
  // Appends the bytes; false with errno saying why.
  bool Write(const void* data, std::size_t size);
  // Puts the finished file in the target's place; false with errno saying why. The temporary is
  // gone either way.
  bool Commit();
  // Removes the temporary, if any.
  void Abandon();

 private:
  const Folder* folder = nullptr;
  std::string name;       // the target's file name
  std::string temporary;  // the temporary's file name, beside the target
  std::FILE* file = nullptr;
};

// Removes, from another thread, the temporaries of every replace in progress and keeps any
// further one from being made or committed: for a process about to end at once.
void AbandonEveryReplace();

// Removes the temporaries of any target in `folder` that killed writers left behind.
void RemoveAbandonedTemporaries(const Folder& folder);

}  // namespace portable
