// Writing a picture to a file in one format: the encoder's bytes go to an AtomicFile, so the
// file holds the whole new picture or, on any failure, what it held before.
#pragma once

#include <csignal>
#include <string>

#include "pictures/picture_encoder.h"
#include "platform/portable/system/folder.h"

// False with errno saying why. Once `stop` is set, the encoder gives up at its next write.
bool WritePicture(const std::string& path, const IndexedPicture& picture, PictureEncoder encode,
                  const volatile std::sig_atomic_t* stop = nullptr);
// The same for the file `name` in `folder`.
bool WritePicture(const portable::Folder& folder, const std::string& name,
                  const IndexedPicture& picture, PictureEncoder encode,
                  const volatile std::sig_atomic_t* stop = nullptr);
