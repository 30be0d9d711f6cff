// Writing one press's picture in the format asked for.
#pragma once

#include <csignal>
#include <string>

#include "imaging/graph.h"
#include "platform/portable/system/folder.h"
#include "render/render_options.h"

// Whether this build writes the format: a build without libpng, giflib, libwebp and zlib writes
// BMP only.
bool FormatBuilt(PictureFormat format);

// Writes the image (its front picture, as the BMP writer reads it) as the file `name` in `folder`,
// whole or not at all; true when the file is in place. Once `stop` is set, the encoders give up
// at their next write.
bool WritePictureFile(PictureFormat format, const portable::Folder& folder, const std::string& name,
                      Graph& image, const volatile std::sig_atomic_t& stop);
