/*
 * Keeps the process-wide table of temporaries being written, shared by the platform-specific
 * halves: Create adds an entry, Commit or Abandon removes it, and AbandonEveryReplace deletes
 * whatever is still listed.
 */
#include "platform/portable/system/atomic_replace.h"

#include <cerrno>
#include <map>
#include <utility>

#include "platform/portable/system/replaces_in_progress.h"

namespace portable {

namespace replaces_in_progress {

namespace {

std::mutex turns;
// Keyed by the AtomicReplace; touched only while its caller holds Turn(), since Add and Remove
// take no lock themselves.
std::map<const void*, std::pair<const Folder*, std::string>> temporaries;

}  // namespace

std::unique_lock<std::mutex> Turn() { return std::unique_lock<std::mutex>(turns); }

void Add(const void* owner, const Folder& folder, const std::string& name) {
  temporaries[owner] = {&folder, name};
}

void Remove(const void* owner) { temporaries.erase(owner); }

}  // namespace replaces_in_progress

AtomicReplace::~AtomicReplace() { Abandon(); }

bool AtomicReplace::Write(const void* data, std::size_t size) {
  if (file == nullptr) {
    errno = EBADF;
    return false;
  }
  // Cleared so that a short write which sets no errno reports EIO, not a stale reason.
  errno = 0;
  if (size == 0 || std::fwrite(data, 1, size, file) == size) return true;
  if (errno == 0) errno = EIO;
  return false;
}

void AbandonEveryReplace() {
  // Waits out a creation or rename under way, so each temporary is either listed or already the
  // target.
  std::unique_lock<std::mutex> turn = replaces_in_progress::Turn();
  for (const auto& [owner, temporary] : replaces_in_progress::temporaries) {
    replaces_in_progress::RemoveTemporary(*temporary.first, temporary.second);
  }
  replaces_in_progress::temporaries.clear();
  turn.release();  // kept for good: no temporary is made or renamed after this
}

}  // namespace portable
