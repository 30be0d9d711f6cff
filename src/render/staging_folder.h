// The names and contents of a run's staging folder, shared by the run that writes it and the
// later run that clears it away once its writer is gone.
#pragma once

#include <filesystem>
#include <string>

namespace staging_folder {

// A new, unpredictable staging folder name, ".tintflux-render-" and 16 hexadecimal digits.
std::string NewName();
// The writer's lock file beside `staging`.
std::filesystem::path LockOf(const std::filesystem::path& staging);
// The lock file in `directory` that its runs hold while they commit or clear away what killed runs
// left there.
std::filesystem::path CommitLockOf(const std::filesystem::path& directory);
// The folder inside `staging` that holds the pictures a commit replaces until it has succeeded.
std::filesystem::path PreviousOf(const std::filesystem::path& staging);

// Removes `folder` if it is a folder and empty; anything else is left as it is.
void RemoveIfEmpty(const std::filesystem::path& folder) noexcept;

// Removes the files in `staging` (not those moved aside), then the folders if that leaves them
// empty; returns how many files it removed.
int ClearStaging(const std::filesystem::path& staging) noexcept;

// Clears away the staging folders in `directory` whose runs were killed: completes the commit of
// any that was killed while committing, then removes their pictures and temporaries, then the
// folders if that leaves them empty, then their locks. A picture that a commit moved aside is
// removed only once the commit is complete; one moved aside with no journal is kept, and so is
// its folder's lock. The caller holds the folder's commit lock.
void ClearAbandoned(const std::filesystem::path& directory) noexcept;

}  // namespace staging_folder
