// Putting a run's staged pictures in place in its output folder, all of them or none. The commit
// is written down first, in a journal in the staging folder that is on the disk before the first
// picture moves, so that a commit a kill or a power cut stopped half-way is completed by the next
// run into that folder (Resume).
//
// Each picture's step: whatever has its name is moved aside into the staging folder's `previous`
// folder, then the staged picture takes the name. Every step can be told from the files alone
// (staged picture still there, old one aside or not), so completing and undoing are the same
// walk whether the steps were taken by this process or by one that was killed.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace folder_commit {

// Whether `name` is one a run's picture can have, "press-" digits "." extension: only such names
// are taken from a journal.
bool IsPictureName(const std::string& name);

// Moves the pictures `names` from `staging` into `directory`, replacing what had those names, and
// removes the replaced files once every picture is in place. Throws
// std::filesystem::filesystem_error if any step fails; then every name holds what it held before.
void Commit(const std::filesystem::path& directory, const std::filesystem::path& staging,
            const std::vector<std::string>& names);

// Whether `staging` holds a journal, that is: a commit was begun there and not finished.
bool HasJournal(const std::filesystem::path& staging);

// Completes the commit whose journal `staging` holds; if one of its steps is impossible, undoes
// it instead, putting the replaced files back. False, touching nothing, if the journal is not one
// this program wrote. A picture moved aside is removed only once every new picture is in place.
bool Resume(const std::filesystem::path& directory, const std::filesystem::path& staging) noexcept;

}  // namespace folder_commit
