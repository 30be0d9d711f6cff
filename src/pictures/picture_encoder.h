// An encoder writes a paletted picture, in one file format, to a sink; true when every byte was
// taken. Each format is one encoder, and writing a file is the same for all of them.
#pragma once

#include "pictures/indexed_picture.h"
#include "pictures/picture_sink.h"

using PictureEncoder = bool (*)(const IndexedPicture& picture, PictureSink& sink);
