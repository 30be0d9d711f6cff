/*
 * Passes the image, read as an indexed picture, to the format's encoder; a format whose encoder is
 * null fails before the image is read.
 */
#include "render/picture_files.h"

#include "pictures/indexed_picture.h"
#include "pictures/picture_file.h"

bool FormatBuilt(PictureFormat format) { return format.encoder != nullptr; }

bool WritePictureFile(PictureFormat format, const portable::Folder& folder, const std::string& name,
                      Graph& image, const volatile std::sig_atomic_t& stop) {
  return FormatBuilt(format) &&
         WritePicture(folder, name, ReadIndexedPicture(image), format.encoder, &stop);
}
