/*
 * Runs an encoder against a new AtomicFile and ends with Commit, whose result is the caller's. The
 * overloads differ only in how the file is created, and a failed Create returns at once without
 * calling the encoder.
 */
#include "pictures/picture_file.h"

#include <cerrno>

#include "pictures/atomic_file.h"

namespace {

bool Finish(AtomicFile& file, const IndexedPicture& picture, PictureEncoder encode) {
  if (!encode(picture, file)) file.Fail(EIO);  // the encoder's own failure, not a write's
  return file.Commit();
}

}  // namespace

bool WritePicture(const std::string& path, const IndexedPicture& picture, PictureEncoder encode,
                  const volatile std::sig_atomic_t* stop) {
  AtomicFile file(stop);
  return file.Create(path) && Finish(file, picture, encode);
}

bool WritePicture(const portable::Folder& folder, const std::string& name,
                  const IndexedPicture& picture, PictureEncoder encode,
                  const volatile std::sig_atomic_t* stop) {
  AtomicFile file(stop);
  return file.Create(folder, name) && Finish(file, picture, encode);
}
