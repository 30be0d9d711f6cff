#include "render/picture_files.h"

#include "export/bmp_writer.h"
#include "formats/gif_loop_writer.h"
#include "formats/indexed_picture.h"
#include "formats/png_writer.h"

bool FormatBuilt(PictureFormat) { return true; }

bool WritePictureFile(PictureFormat format, const std::string& path, Graph& image) {
  switch (format) {
    case PictureFormat::PNG:
      return WritePng(path, ReadIndexedPicture(image));
    case PictureFormat::GIF:
      return WriteCyclingGif(path, ReadIndexedPicture(image));
    case PictureFormat::BMP:
      break;
  }
  return BmpWriter().Save(path.c_str(), image) == 0;
}
