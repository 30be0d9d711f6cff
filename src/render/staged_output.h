// The output folder of one run, written all or nothing: the pictures go into a hidden staging
// folder inside it and take their final names only when every one of them has been written. A run
// that ends early removes its staged pictures, its staging folder and the folders it created, if
// they are empty by then: it never removes anything it did not make.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "render/writer_lock.h"

class StagedOutput {
 public:
  // Creates `directory` (with its parents) if needed and the staging folder inside it, after
  // clearing away the staging folders of runs that were killed there. Throws
  // std::filesystem::filesystem_error when either cannot be made.
  explicit StagedOutput(const std::filesystem::path& directory);
  ~StagedOutput();
  StagedOutput(const StagedOutput&) = delete;
  StagedOutput& operator=(const StagedOutput&) = delete;

  // Where to write the picture that will be called `name`; remembers it for Commit.
  std::string StagePath(const std::string& name);

  // Gives every staged picture its final name, replacing what had that name. Throws
  // std::filesystem::filesystem_error if any step fails, and then every final name holds what it
  // held before.
  void Commit();

 private:
  void CreateDirectories();
  void CreateStaging();
  void Discard() noexcept;

  std::filesystem::path directory;
  std::filesystem::path staging;
  std::unique_ptr<WriterLock> lock;
  std::vector<std::filesystem::path> created;  // the folders this run made, outermost first
  std::vector<std::string> names;
  bool committed = false;
};
