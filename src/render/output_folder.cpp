#include "render/output_folder.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/portable/system/atomic_replace.h"
#include "render/picture_files.h"

namespace {

constexpr const char* LOCK_NAME = ".tintflux-render.lock";
constexpr auto A_MOMENT = std::chrono::milliseconds(10);  // between tries for a held lock

// The folder whose lock this run holds, under its mutex: a lock is taken and let go only while
// the mutex is held, so that a stop can let go of it whatever the run is doing.
std::mutex turn;
OutputFolder* holding = nullptr;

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
  std::unique_ptr<OutputFolder> output;
  for (bool first = true; output == nullptr; first = false) {
    {
      const std::lock_guard<std::mutex> held(turn);
      std::unique_ptr<portable::LockFile> lock = portable::LockFile::TryHold(*folder, LOCK_NAME);
      if (lock != nullptr) {
        output.reset(new OutputFolder(std::move(folder), std::move(lock)));
        holding = output.get();
        break;
      }
      if (errno != EWOULDBLOCK) return nullptr;
    }
    if (first) waiting();
    std::this_thread::sleep_for(A_MOMENT);
  }
  portable::RemoveAbandonedTemporaries(*output->folder);
  return output;
}

OutputFolder::~OutputFolder() {
  const std::lock_guard<std::mutex> held(turn);
  lock->Remove();
  holding = nullptr;
}

void OutputFolder::LetGoAtOnce() {
  turn.lock();  // for good: the process ends
  if (holding != nullptr) holding->lock->Remove();
}

bool OutputFolder::Write(PictureFormat format, const std::string& name, Graph& image,
                         const volatile std::sig_atomic_t& stop) {
  return WritePictureFile(format, *folder, name, image, stop);
}

bool OutputFolder::Flush() const { return folder->Flush(); }
