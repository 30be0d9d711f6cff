// The formats tintflux-render writes a press in, one row each of one table: --format's values,
// its error text, the usage line and the size check all come from it.
#pragma once

#include <span>

#include "pictures/picture_encoder.h"

struct PictureFormat {
  const char* name;        // --format's value
  const char* extension;   // of the press files, without the dot
  PictureEncoder encoder;  // null in a build without the library it needs
  int maxSide;             // the longest side it takes, in pixels
  // What --help says of it: lines of up to 77 characters, "{max_side}" standing for maxSide.
  const char* help;
};

// Every format, the default (the viewer's BMP file) first.
std::span<const PictureFormat> PictureFormats();
