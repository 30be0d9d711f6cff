#include "render/picture_files.h"

#include "export/bmp_writer.h"
#include "formats/gif_loop_writer.h"
#include "formats/html_page_writer.h"
#include "formats/indexed_picture.h"
#include "formats/png_writer.h"
#include "formats/webp_loop_writer.h"

bool FormatBuilt(PictureFormat) { return true; }

bool WritePictureFile(PictureFormat format, const std::string& path, Graph& image,
                      const volatile std::sig_atomic_t& stop) {
  switch (format) {
    case PictureFormat::PNG:
      return WritePng(path, ReadIndexedPicture(image), &stop);
    case PictureFormat::GIF:
      return WriteCyclingGif(path, ReadIndexedPicture(image), &stop);
    case PictureFormat::WEBP:
      return WriteCyclingWebp(path, ReadIndexedPicture(image), &stop);
    case PictureFormat::HTML:
      return WriteCyclingPage(path, ReadIndexedPicture(image), &stop);
    case PictureFormat::BMP:
      break;
  }
  return BmpWriter().Save(path.c_str(), image) == 0;
}
