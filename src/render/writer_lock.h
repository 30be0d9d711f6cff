// A lock file held by a running run. The system lets go of it however the process ends. Beside a
// staging folder it says that a run is still writing there, so a later run can tell the staging
// folder of a killed run, which it may clear away, from one that another run is still filling; in
// the output folder it lets the runs into that folder take turns to commit.
#pragma once

#include <filesystem>
#include <memory>

class WriterLock {
 public:
  // Creates a new lock file at `path` and holds it. Null if it cannot, with errno EEXIST when the
  // name is taken, EWOULDBLOCK when another run cleared it away at once, or why it cannot be made.
  static std::unique_ptr<WriterLock> Create(const std::filesystem::path& path);
  // Holds the lock file at `path` if it is the user's own and its writer is gone; null otherwise.
  static std::unique_ptr<WriterLock> TakeOverAbandoned(const std::filesystem::path& path);

  // Holds the lock file at `path`, made if missing, once no other run holds it: waits for that.
  // Null, with errno, if it cannot be made or opened, or is not a regular file of the user's own.
  static std::unique_ptr<WriterLock> Wait(const std::filesystem::path& path);

  // Lets go of the lock; the file stays unless Remove was called.
  ~WriterLock();
  WriterLock(const WriterLock&) = delete;
  WriterLock& operator=(const WriterLock&) = delete;

  // Removes the lock file: the staging folder it stood for is gone.
  void Remove();

 private:
#ifdef _WIN32
  using Handle = void*;
#else
  using Handle = int;
#endif
  WriterLock(std::filesystem::path path, Handle handle) : path(std::move(path)), handle(handle) {}

  std::filesystem::path path;
  Handle handle;
  bool removed = false;
};
