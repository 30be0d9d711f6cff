#include "render/staging_folder.h"

#include <string_view>
#include <system_error>

#include "pictures/unpredictable_id.h"
#include "render/folder_commit.h"
#include "render/writer_lock.h"

namespace fs = std::filesystem;

namespace staging_folder {

namespace {

constexpr std::string_view PREFIX = ".tintflux-render-";
constexpr std::string_view LOCK_SUFFIX = ".lock";

bool IsHexDigits(std::string_view text) {
  return text.size() == UNPREDICTABLE_ID_DIGITS &&
         text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// The staging folder whose lock file is called `name`, or nothing if `name` is no such lock.
std::string StagingOfLock(std::string_view name) {
  if (!name.starts_with(PREFIX) || !name.ends_with(LOCK_SUFFIX)) return {};
  const std::string_view id =
      name.substr(PREFIX.size(), name.size() - PREFIX.size() - LOCK_SUFFIX.size());
  return IsHexDigits(id) ? std::string(PREFIX) + std::string(id) : std::string();
}

}  // namespace

std::string NewName() { return std::string(PREFIX) + UnpredictableId(); }

fs::path LockOf(const fs::path& staging) {
  fs::path lock = staging;
  lock += LOCK_SUFFIX;
  return lock;
}

fs::path CommitLockOf(const fs::path& directory) { return directory / ".tintflux-render.lock"; }

fs::path PreviousOf(const fs::path& staging) { return staging / "previous"; }

void RemoveIfEmpty(const fs::path& folder) noexcept {
  std::error_code error;
  if (fs::symlink_status(folder, error).type() == fs::file_type::directory &&
      fs::is_empty(folder, error)) {
    fs::remove(folder, error);
  }
}

// Only its own run writes into a staging folder: every file directly in it is a staged picture,
// a temporary of one, or a journal being written.
int ClearStaging(const fs::path& staging) noexcept {
  std::error_code error;
  if (fs::symlink_status(staging, error).type() != fs::file_type::directory) return 0;
  int removed = 0;
  for (const auto& entry : fs::directory_iterator(staging, error)) {
    if (entry.symlink_status(error).type() == fs::file_type::regular) {
      removed += fs::remove(entry.path(), error);
    }
  }
  RemoveIfEmpty(PreviousOf(staging));
  RemoveIfEmpty(staging);
  return removed;
}

void ClearAbandoned(const fs::path& directory) noexcept {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(directory, error)) {
    const std::string staging = StagingOfLock(entry.path().filename().string());
    if (staging.empty()) continue;
    const auto lock = WriterLock::TakeOverAbandoned(entry.path());
    if (lock == nullptr) continue;
    // A journal says its commit was cut short: it is completed (or undone) first.
    if (folder_commit::HasJournal(directory / staging) &&
        !folder_commit::Resume(directory, directory / staging)) {
      continue;
    }
    ClearStaging(directory / staging);
    // A folder that keeps pictures a killed commit had moved aside keeps its lock too.
    if (!fs::exists(fs::symlink_status(directory / staging, error))) lock->Remove();
  }
}

}  // namespace staging_folder
