#include "render/picture_files.h"

#include "pictures/bmp_writer.h"
#include "pictures/indexed_picture.h"
#include "pictures/picture_file.h"
#ifdef TINTFLUX_LIBRARY_ENCODERS
#include "pictures/gif_loop_encoder.h"
#include "pictures/html_page_encoder.h"
#include "pictures/png_encoder.h"
#include "pictures/webp_loop_encoder.h"
#endif

namespace {

// Null for a format this build has no encoder for.
PictureEncoder EncoderOf(PictureFormat format) {
  switch (format) {
    case PictureFormat::BMP:
      return EncodeBmp;
#ifdef TINTFLUX_LIBRARY_ENCODERS
    case PictureFormat::PNG:
      return EncodePng;
    case PictureFormat::GIF:
      return EncodeCyclingGif;
    case PictureFormat::WEBP:
      return EncodeCyclingWebp;
    case PictureFormat::HTML:
      return EncodeCyclingPage;
#endif
    default:
      return nullptr;
  }
}

}  // namespace

bool FormatBuilt(PictureFormat format) { return EncoderOf(format) != nullptr; }

bool WritePictureFile(PictureFormat format, const portable::Folder& folder, const std::string& name,
                      Graph& image, const volatile std::sig_atomic_t& stop) {
  const PictureEncoder encode = EncoderOf(format);
  return encode != nullptr && WritePicture(folder, name, ReadIndexedPicture(image), encode, &stop);
}
