// The output folder of one run, written all or nothing: the pictures go into a hidden staging
// folder inside it and take their final names only when every one of them has been written. A run
// that ends early removes its staging folder and any folder it created, so it leaves nothing
// half-written behind and earlier pictures in the folder survive.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

class StagedOutput {
 public:
  // Creates `directory` (with its parents) if needed, and the staging folder inside it. Throws
  // std::filesystem::filesystem_error when either cannot be made.
  explicit StagedOutput(const std::filesystem::path& directory);
  ~StagedOutput();
  StagedOutput(const StagedOutput&) = delete;
  StagedOutput& operator=(const StagedOutput&) = delete;

  // Where to write the picture that will be called `name`; remembers it for Commit.
  std::string StagePath(const std::string& name);

  // Moves every staged picture to its final name and removes the staging folder.
  void Commit();

 private:
  void Discard() noexcept;

  std::filesystem::path directory;
  std::filesystem::path staging;
  std::filesystem::path createdRoot;  // the outermost folder this run created, if any
  std::vector<std::string> names;
  bool committed = false;
};
