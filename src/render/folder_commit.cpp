/*
 * Moves staged pictures into the output folder by renames, guided by a journal that lists their
 * names. Commit flushes the pictures, writes the journal, moves the files, then finishes, or
 * undoes the moves if one failed. Resume starts from a journal already there and goes through the
 * same moves. The journal is the turning point: until it has its final name, nothing in the output
 * folder has changed.
 */
#include "render/folder_commit.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>

#include "render/durable_files.h"
#include "render/staging_folder.h"

namespace fs = std::filesystem;

namespace folder_commit {

namespace {

constexpr const char* JOURNAL = "commit-journal";
constexpr const char* JOURNAL_BEING_WRITTEN = "commit-journal.new";
constexpr std::string_view HEADER = "tintflux-render commit";
constexpr std::string_view TRAILER = "end";

// Looks at the name itself, so a dangling link counts as existing. A lookup that fails counts as
// absent.
bool Exists(const fs::path& path) {
  std::error_code error;
  return fs::exists(fs::symlink_status(path, error));
}

bool AllOf(std::string_view text, std::string_view characters) {
  return !text.empty() && text.find_first_not_of(characters) == std::string_view::npos;
}

// Written beside, flushed, then renamed and the rename flushed: a journal that exists is whole.
void WriteJournal(const fs::path& staging, const std::vector<std::string>& names) {
  const fs::path draft = staging / JOURNAL_BEING_WRITTEN;
  {
    // The inner block closes the stream before the draft is synced and renamed.
    std::ofstream out(draft, std::ios::binary | std::ios::trunc);
    out << HEADER << '\n';
    for (const std::string& name : names) out << name << '\n';
    out << TRAILER << '\n';
    // Flushed before the test, so an error that shows only when the buffer is written out, such as
    // a full disk, is caught.
    out.flush();
    if (!out) {
      throw fs::filesystem_error("cannot write the commit's journal", draft,
                                 std::make_error_code(std::errc::io_error));
    }
  }
  SyncFile(draft);
  fs::rename(draft, staging / JOURNAL);
  SyncFolder(staging);
}

// Accepts only a header, picture names and a trailer. A missing trailer or a line such as "../x"
// gives nullopt, while a trailer right after the header gives an empty list.
std::optional<std::vector<std::string>> ReadJournal(const fs::path& staging) {
  std::ifstream in(staging / JOURNAL, std::ios::binary);
  std::string line;
  if (!std::getline(in, line) || line != HEADER) return std::nullopt;
  std::vector<std::string> names;
  while (std::getline(in, line)) {
    if (line == TRAILER) return names;
    if (!IsPictureName(line)) return std::nullopt;
    names.push_back(line);
  }
  return std::nullopt;
}

void RemoveJournal(const fs::path& staging) {
  std::error_code ignored;
  fs::remove(staging / JOURNAL, ignored);
}

// Goes through all the names before the caller moves any in this walk. A link to a folder passes,
// as the link itself is looked at.
void RefuseFolders(const fs::path& directory, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    std::error_code error;
    if (fs::is_directory(fs::symlink_status(directory / name, error))) {
      throw fs::filesystem_error("a folder has the picture's name", directory / name,
                                 std::make_error_code(std::errc::is_a_directory));
    }
  }
}

// Takes every step not yet taken. A staged picture still in the staging folder has not moved; an
// old file already aside stays there.
void MoveInPlace(const fs::path& directory, const fs::path& staging,
                 const std::vector<std::string>& names) {
  RefuseFolders(directory, names);
  const fs::path previous = staging_folder::PreviousOf(staging);
  for (const std::string& name : names) {
    if (!Exists(staging / name)) continue;
    // A walk stopped between the two renames left the old file in the previous folder and nothing
    // under its name: only the second rename is then done.
    if (Exists(directory / name) && !Exists(previous / name)) {
      fs::rename(directory / name, previous / name);
    }
    fs::rename(staging / name, directory / name);
  }
}

// Takes back every step taken, the last first.
void Undo(const fs::path& directory, const fs::path& staging,
          const std::vector<std::string>& names) noexcept {
  const fs::path previous = staging_folder::PreviousOf(staging);
  std::error_code ignored;
  for (auto name = names.rbegin(); name != names.rend(); ++name) {
    // Gone from staging but present in the output folder means the new picture took the name. It
    // has to go back first, to free the name for the old file.
    if (!Exists(staging / *name) && Exists(directory / *name)) {
      // The error_code form lets the walk go on to the other names when one rename fails.
      fs::rename(directory / *name, staging / *name, ignored);
    }
    if (Exists(previous / *name) && !Exists(directory / *name)) {
      fs::rename(previous / *name, directory / *name, ignored);
    }
  }
  try {
    SyncFolder(directory);
  } catch (const fs::filesystem_error&) {
    // what could be put back is back; the journal goes all the same, or the next run would
    // complete a commit this one reported as failed
  }
  RemoveJournal(staging);
}

// Every new picture is in place and on the disk: what they replaced can go, then the journal.
void Finish(const fs::path& directory, const fs::path& staging,
            const std::vector<std::string>& names) {
  // The new names must be on the disk before the old files go. A failure here still leaves every
  // old file for Resume's Undo to put back.
  SyncFolder(directory);
  const fs::path previous = staging_folder::PreviousOf(staging);
  std::error_code ignored;
  for (const std::string& name : names) fs::remove(previous / name, ignored);
  RemoveJournal(staging);
}

}  // namespace

// Splits at the first dot: "press-12.png" gives "12" and "png". A second dot or a slash fails the
// character tests, so an accepted name cannot lead out of its folder.
bool IsPictureName(const std::string& name) {
  constexpr std::string_view PREFIX = "press-";
  const std::string_view text = name;
  const std::size_t dot = text.find('.');
  if (!text.starts_with(PREFIX) || dot == std::string_view::npos) return false;
  return AllOf(text.substr(PREFIX.size(), dot - PREFIX.size()), "0123456789") &&
         AllOf(text.substr(dot + 1), "abcdefghijklmnopqrstuvwxyz0123456789");
}

void Commit(const fs::path& directory, const fs::path& staging,
            const std::vector<std::string>& names) {
  // Checked before the journal exists, so a refusal leaves nothing to undo.
  RefuseFolders(directory, names);
  // The contents must be on the disk before a journal names them, or a resumed commit could put
  // incomplete pictures in place.
  for (const std::string& name : names) SyncFile(staging / name);
  WriteJournal(staging, names);
  try {
    MoveInPlace(directory, staging, names);
  } catch (...) {
    Undo(directory, staging, names);
    throw;
  }
  Finish(directory, staging, names);
}

bool HasJournal(const fs::path& staging) { return Exists(staging / JOURNAL); }

// True also when the commit was undone: it tells that the journal was readable, not that the
// pictures are in place.
bool Resume(const fs::path& directory, const fs::path& staging) noexcept {
  const std::optional<std::vector<std::string>> names = ReadJournal(staging);
  if (!names) return false;
  try {
    MoveInPlace(directory, staging, *names);
    Finish(directory, staging, *names);
  } catch (...) {
    Undo(directory, staging, *names);
  }
  return true;
}

}  // namespace folder_commit
