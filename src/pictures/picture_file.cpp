/*
 * Creates the file, lets the encoder fill it and returns Commit's verdict alone, so Fail has to
 * come before Commit.
 */
#include "pictures/picture_file.h"

#include <cerrno>

#include "pictures/atomic_file.h"

bool WritePicture(const std::string& path, const IndexedPicture& picture, PictureEncoder encode,
                  const volatile std::sig_atomic_t* stop) {
  AtomicFile file(stop);
  if (!file.Create(path)) return false;
  if (!encode(picture, file)) file.Fail(EIO);  // the encoder's own failure, not a write's
  return file.Commit();
}
