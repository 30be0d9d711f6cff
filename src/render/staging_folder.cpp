#include "render/staging_folder.h"

#include <string_view>
#include <system_error>

#include "pictures/unpredictable_id.h"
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

// What a run writes into its staging folder: its pictures and their temporaries.
bool IsStagedPicture(const fs::directory_entry& entry) {
  std::error_code error;
  return entry.path().filename().string().starts_with("press-") &&
         entry.symlink_status(error).type() == fs::file_type::regular;
}

void ClearStaging(const fs::path& staging) noexcept {
  std::error_code error;
  if (fs::symlink_status(staging, error).type() != fs::file_type::directory) return;
  for (const auto& entry : fs::directory_iterator(staging, error)) {
    if (IsStagedPicture(entry)) fs::remove(entry.path(), error);
  }
  RemoveIfEmpty(PreviousOf(staging));
  RemoveIfEmpty(staging);
}

}  // namespace

std::string NewName() { return std::string(PREFIX) + UnpredictableId(); }

fs::path LockOf(const fs::path& staging) {
  fs::path lock = staging;
  lock += LOCK_SUFFIX;
  return lock;
}

fs::path PreviousOf(const fs::path& staging) { return staging / "previous"; }

void RemoveIfEmpty(const fs::path& folder) noexcept {
  std::error_code error;
  if (fs::symlink_status(folder, error).type() == fs::file_type::directory &&
      fs::is_empty(folder, error)) {
    fs::remove(folder, error);
  }
}

void ClearAbandoned(const fs::path& directory) noexcept {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(directory, error)) {
    const std::string staging = StagingOfLock(entry.path().filename().string());
    if (staging.empty()) continue;
    const auto lock = WriterLock::TakeOverAbandoned(entry.path());
    if (lock == nullptr) continue;
    ClearStaging(directory / staging);
    // A folder that keeps pictures a killed commit had moved aside keeps its lock too.
    if (!fs::exists(fs::symlink_status(directory / staging, error))) lock->Remove();
  }
}

}  // namespace staging_folder
