/*
 * Provides the same two functions through BmpWriter alone, taking a zero from Save as success.
 */
#include "export/bmp_writer.h"
#include "render/picture_files.h"

bool FormatBuilt(PictureFormat format) { return format == PictureFormat::BMP; }

bool WritePictureFile(PictureFormat, const std::string& path, Graph& image,
                      const volatile std::sig_atomic_t&) {
  return BmpWriter().Save(path.c_str(), image) == 0;
}
