#include "render/output_folder.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/portable/system/atomic_replace.h"
#include "render/picture_files.h"

namespace {

constexpr const char* LOCK_NAME = ".tintflux-render.lock";

bool CreateFolders(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  if (!error) return true;
  errno = error.value();
  return false;
}

}  // namespace

std::unique_ptr<OutputFolder> OutputFolder::Open(const std::string& path,
                                                 const std::function<void()>& waiting) {
  if (!CreateFolders(path)) return nullptr;
  std::unique_ptr<portable::Folder> folder = portable::Folder::Open(path);
  if (folder == nullptr) return nullptr;
  std::unique_ptr<portable::LockFile> lock = portable::LockFile::Hold(*folder, LOCK_NAME, waiting);
  if (lock == nullptr) return nullptr;
  portable::RemoveAbandonedTemporaries(*folder);
  return std::unique_ptr<OutputFolder>(new OutputFolder(std::move(folder), std::move(lock)));
}

OutputFolder::~OutputFolder() { LetGo(); }

void OutputFolder::LetGo() { lock->Remove(); }

bool OutputFolder::Write(PictureFormat format, const std::string& name, Graph& image,
                         const volatile std::sig_atomic_t& stop) {
  return WritePictureFile(format, *folder, name, image, stop);
}

bool OutputFolder::Flush() const { return folder->Flush(); }
