// The output folder of one run, written all or nothing: the pictures go into a hidden staging
// folder inside it and take their final names only when every one of them has been written. A run
// that ends early removes its staged pictures, its staging folder and the folders it created, if
// they are empty by then: it never removes anything it did not make. Runs into one folder take
// turns, through the folder's commit lock, to clear away what killed runs left and to commit.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "render/writer_lock.h"

class StagedOutput {
 public:
  // Creates `directory` (with its parents) if needed and the staging folder inside it, after
  // completing or clearing away what runs killed there left. Throws
  // std::filesystem::filesystem_error when either cannot be made.
  explicit StagedOutput(const std::filesystem::path& directory);
  // Abandons the run unless it was committed.
  ~StagedOutput();
  StagedOutput(const StagedOutput&) = delete;
  StagedOutput& operator=(const StagedOutput&) = delete;

  // Where to write the picture that will be called `name`; remembers it for Commit.
  std::string StagePath(const std::string& name);

  // Once no other run is committing into the folder, and after completing any commit that was
  // cut short meanwhile, gives every staged picture its final name, replacing what had that name.
  // Throws std::filesystem::filesystem_error if any step fails, and then every final name holds
  // what it held before.
  void Commit();

  // Removes what the run made: its staged pictures, its staging folder and lock, and the folders
  // it created, if empty by then. Uses only what was settled when the staging folder was made, so
  // another thread may call it while the run, told to stop, finishes the file it was writing.
  void Abandon() noexcept;

 private:
  void CreateDirectories();
  void CreateStaging();
  std::unique_ptr<WriterLock> TakeCommitLock();

  std::filesystem::path directory;
  std::filesystem::path staging;
  std::unique_ptr<WriterLock> lock;
  std::vector<std::filesystem::path> created;  // the folders this run made, outermost first
  std::vector<std::string> names;
  bool committed = false;
};
