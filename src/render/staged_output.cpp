#include "render/staged_output.h"

#include <cerrno>
#include <chrono>
#include <system_error>
#include <thread>

#include "pictures/unpredictable_id.h"
#include "render/folder_commit.h"
#include "render/staging_folder.h"

namespace fs = std::filesystem;

StagedOutput::StagedOutput(const fs::path& directory) : directory(directory) {
  try {
    CreateDirectories();
    // The staging folder is made before the commit lock goes, so that a run ending meanwhile
    // never finds the folder it made empty and removes it under this one.
    const std::unique_ptr<WriterLock> commitLock = TakeCommitLock();
    try {
      staging_folder::ClearAbandoned(directory);
      CreateStaging();
    } catch (...) {
      commitLock->Remove();
      throw;
    }
    commitLock->Remove();
  } catch (...) {
    Abandon();
    throw;
  }
}

StagedOutput::~StagedOutput() {
  if (!committed) Abandon();
}

// Each missing folder is made here, one at a time, so that exactly the ones this run made are
// known: a folder that another run makes meanwhile, or anything already there, is not ours.
void StagedOutput::CreateDirectories() {
  std::vector<fs::path> missing;
  for (fs::path p = directory; !p.empty() && !fs::exists(p); p = p.parent_path()) {
    missing.insert(missing.begin(), p);
    if (p == p.parent_path()) break;
  }
  for (const fs::path& folder : missing) {
    if (fs::create_directory(folder)) created.push_back(folder);
  }
  if (!fs::is_directory(directory)) {
    throw fs::filesystem_error("not a folder", directory,
                               std::make_error_code(std::errc::not_a_directory));
  }
}

std::unique_ptr<WriterLock> StagedOutput::TakeCommitLock() {
  const fs::path path = staging_folder::CommitLockOf(directory);
  std::unique_ptr<WriterLock> commitLock = WriterLock::Wait(path);
  if (commitLock == nullptr) {
    throw fs::filesystem_error("cannot take the folder's commit lock", path,
                               std::error_code(errno, std::generic_category()));
  }
  return commitLock;
}

void StagedOutput::CreateStaging() {
  for (int attempt = 0; attempt < UNPREDICTABLE_NAME_ATTEMPTS && lock == nullptr; ++attempt) {
    const fs::path candidate = directory / staging_folder::NewName();
    lock = WriterLock::Create(staging_folder::LockOf(candidate));
    if (lock == nullptr && errno != EEXIST && errno != EWOULDBLOCK) {
      throw fs::filesystem_error("cannot create the staging lock",
                                 staging_folder::LockOf(candidate),
                                 std::error_code(errno, std::generic_category()));
    }
    if (lock != nullptr) staging = candidate;
  }
  if (lock == nullptr) {
    throw fs::filesystem_error("no free staging name", directory,
                               std::make_error_code(std::errc::file_exists));
  }
  fs::create_directory(staging);
  fs::create_directory(staging_folder::PreviousOf(staging));
}

std::string StagedOutput::StagePath(const std::string& name) {
  names.push_back(name);
  return (staging / name).string();
}

void StagedOutput::Commit() {
  const std::unique_ptr<WriterLock> commitLock = TakeCommitLock();
  try {
    staging_folder::ClearAbandoned(directory);
    folder_commit::Commit(directory, staging, names);
  } catch (...) {
    commitLock->Remove();
    throw;
  }
  committed = true;
  staging_folder::RemoveIfEmpty(staging_folder::PreviousOf(staging));
  staging_folder::RemoveIfEmpty(staging);
  lock->Remove();
  commitLock->Remove();
}

void StagedOutput::Abandon() noexcept {
  std::error_code ignored;
  // A run told to stop may still finish the file it was writing: cleared again until no file
  // turns up, for a moment at most.
  constexpr int ATTEMPTS = 100;
  for (int attempt = 0; !staging.empty() && staging_folder::ClearStaging(staging) > 0 &&
                        fs::exists(fs::symlink_status(staging, ignored)) && attempt < ATTEMPTS;
       ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (lock != nullptr && !fs::exists(fs::symlink_status(staging, ignored))) lock->Remove();
  for (auto folder = created.rbegin(); folder != created.rend(); ++folder) {
    staging_folder::RemoveIfEmpty(*folder);
  }
}
