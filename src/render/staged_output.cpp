#include "render/staged_output.h"

#include <cerrno>
#include <system_error>

#include "pictures/unpredictable_id.h"
#include "render/staging_folder.h"

namespace fs = std::filesystem;

namespace {

// A commit's steps so far, undone in reverse if a later one fails.
struct CommitSteps {
  struct Step {
    fs::path from, to;
  };
  std::vector<Step> done;

  void Rename(const fs::path& from, const fs::path& to) {
    fs::rename(from, to);
    done.push_back({from, to});
  }
  void Undo() noexcept {
    std::error_code ignored;
    for (auto step = done.rbegin(); step != done.rend(); ++step) {
      fs::rename(step->to, step->from, ignored);
    }
  }
};

}  // namespace

StagedOutput::StagedOutput(const fs::path& directory) : directory(directory) {
  try {
    CreateDirectories();
    staging_folder::ClearAbandoned(directory);
    CreateStaging();
  } catch (...) {
    Discard();
    throw;
  }
}

StagedOutput::~StagedOutput() {
  if (!committed) Discard();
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

// Whatever has a picture's name is moved aside first and put back if a later step fails, so the
// folder ends with every new picture or with everything as it was. A folder in the way is not
// ours to move: the commit fails before anything has changed.
void StagedOutput::Commit() {
  for (const std::string& name : names) {
    if (fs::is_directory(fs::symlink_status(directory / name))) {
      throw fs::filesystem_error("a folder has the picture's name", directory / name,
                                 std::make_error_code(std::errc::is_a_directory));
    }
  }
  const fs::path previous = staging_folder::PreviousOf(staging);
  CommitSteps steps;
  try {
    for (const std::string& name : names) {
      if (fs::exists(fs::symlink_status(directory / name))) {
        steps.Rename(directory / name, previous / name);
      }
      steps.Rename(staging / name, directory / name);
    }
  } catch (...) {
    steps.Undo();
    throw;
  }
  committed = true;
  std::error_code ignored;
  for (const std::string& name : names) fs::remove(previous / name, ignored);
  staging_folder::RemoveIfEmpty(previous);
  staging_folder::RemoveIfEmpty(staging);
  lock->Remove();
}

void StagedOutput::Discard() noexcept {
  std::error_code ignored;
  if (!staging.empty()) {
    for (const std::string& name : names) fs::remove(staging / name, ignored);
    staging_folder::RemoveIfEmpty(staging_folder::PreviousOf(staging));
    staging_folder::RemoveIfEmpty(staging);
  }
  if (lock != nullptr && !fs::exists(fs::symlink_status(staging, ignored))) lock->Remove();
  for (auto folder = created.rbegin(); folder != created.rend(); ++folder) {
    staging_folder::RemoveIfEmpty(*folder);
  }
}
