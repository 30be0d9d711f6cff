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
// The folder inside `staging` that holds the pictures a commit replaces until it has succeeded.
std::filesystem::path PreviousOf(const std::filesystem::path& staging);

// Removes `folder` if it is a folder and empty; anything else is left as it is.
void RemoveIfEmpty(const std::filesystem::path& folder) noexcept;

// Clears away the staging folders in `directory` whose runs were killed: their pictures and
// temporaries, then the folders if that leaves them empty, then their locks. Pictures a killed
// commit had moved aside are never removed.
void ClearAbandoned(const std::filesystem::path& directory) noexcept;

}  // namespace staging_folder
