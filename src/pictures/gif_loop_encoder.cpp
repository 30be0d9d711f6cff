#include "pictures/gif_loop_encoder.h"

#include <gif_lib.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "pictures/cycling_loop.h"

namespace {

// Where giflib's bytes go. While `capture` is set they are also kept: that is how the one
// compressed copy of the pixels is caught for the frames after the first.
struct GifOutput {
  PictureSink& out;
  std::vector<GifByteType>* capture = nullptr;
};

int OnWrite(GifFileType* gif, const GifByteType* data, int size) {
  GifOutput& sink = *static_cast<GifOutput*>(gif->UserData);
  if (sink.capture != nullptr) sink.capture->insert(sink.capture->end(), data, data + size);
  return sink.out.Write(data, size) ? size : 0;
}

struct MapDeleter {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using ColorMap = std::unique_ptr<ColorMapObject, MapDeleter>;

// The picture renumbered to the palette entries it uses, in their order, so that a picture of
// few colours gets small colour tables and short codes. The colours stay exactly the same.
struct UsedEntries {
  std::vector<int> entries;  // the palette entry behind each new number
  IndexedPicture picture;    // the pixels in new numbers
  int tableSize = 2;         // a power of two, as GIF colour tables are; at least 2

  explicit UsedEntries(const IndexedPicture& original) {
    std::vector<int> numbers(original.colors.size(), -1);
    for (const std::uint8_t index : original.indexes) numbers[index] = 0;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      if (numbers[i] == 0) {
        numbers[i] = static_cast<int>(entries.size());
        entries.push_back(static_cast<int>(i));
      }
    }
    while (tableSize < static_cast<int>(entries.size())) tableSize *= 2;
    picture.width = original.width;
    picture.height = original.height;
    picture.indexes.reserve(original.indexes.size());
    for (const std::uint8_t index : original.indexes) {
      picture.indexes.push_back(static_cast<std::uint8_t>(numbers[index]));
    }
  }

  void Fill(ColorMapObject& map, const Palette& palette) const {
    for (std::size_t i = 0; i < entries.size(); ++i) {
      RGBQUAD color{};
      palette.Get(entries[i], color);
      map.Colors[i] = {color.rgbRed, color.rgbGreen, color.rgbBlue};
    }
  }
};

bool PutLoopForever(GifFileType* gif) {
  static const char APPLICATION[] = "NETSCAPE2.0";
  static const GifByteType LOOP_COUNT[] = {1, 0, 0};  // sub-block 1: repeat count 0, for ever
  return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, sizeof APPLICATION - 1, APPLICATION) == GIF_OK &&
         EGifPutExtensionBlock(gif, sizeof LOOP_COUNT, LOOP_COUNT) == GIF_OK &&
         EGifPutExtensionTrailer(gif) == GIF_OK;
}

bool PutFrameDelay(GifFileType* gif) {
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.DelayTime = LOOP_FRAME_MILLISECONDS / 10;  // in hundredths of a second
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  const auto size = static_cast<int>(EGifGCBToExtension(&control, extension));
  return EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, size, extension) == GIF_OK;
}

bool PutPixels(GifFileType* gif, const IndexedPicture& picture) {
  std::vector<GifPixelType> row(picture.width);  // giflib takes the row as writable
  for (int y = 0; y < picture.height; ++y) {
    row.assign(picture.Row(y), picture.Row(y) + picture.width);
    if (EGifPutLine(gif, row.data(), picture.width) != GIF_OK) return false;
  }
  return true;
}

// The compressed pixels as caught from the first frame: sub-blocks of a length byte and that
// many bytes, ended by an empty one.
bool PutCompressedPixels(GifFileType* gif, const std::vector<GifByteType>& blocks) {
  for (std::size_t at = 0; at < blocks.size() && blocks[at] != 0; at += blocks[at] + 1) {
    if (EGifPutCodeNext(gif, &blocks[at]) != GIF_OK) return false;
  }
  return EGifPutCodeNext(gif, nullptr) == GIF_OK;
}

// Every frame has the same pixels and differs only in its colour table, so the pixels are
// compressed once, for the first frame, and the same compressed bytes serve every other frame.
bool PutFrames(GifFileType* gif, GifOutput& sink, const IndexedPicture& original) {
  LoopPalette palette(original);
  const UsedEntries used(original);
  const IndexedPicture& picture = used.picture;
  const ColorMap map(GifMakeMapObject(used.tableSize, nullptr));  // entries unused stay black
  if (!map) return false;

  std::vector<GifByteType> compressed;
  for (int frame = 0; frame < LOOP_FRAMES; ++frame) {
    used.Fill(*map, palette.Current());
    if (!PutFrameDelay(gif) ||
        EGifPutImageDesc(gif, 0, 0, picture.width, picture.height, false, map.get()) != GIF_OK) {
      return false;
    }
    if (frame == 0) {
      sink.capture = &compressed;
      const bool put = PutPixels(gif, picture);
      sink.capture = nullptr;
      if (!put) return false;
    } else if (!PutCompressedPixels(gif, compressed)) {
      return false;
    }
    palette.NextFrame();
  }
  return true;
}

}  // namespace

bool EncodeCyclingGif(const IndexedPicture& picture, PictureSink& out) {
  GifOutput sink{out};
  int error = 0;
  GifFileType* gif = EGifOpen(&sink, OnWrite, &error);
  if (gif == nullptr) return false;
  EGifSetGifVersion(gif, true);
  // No global colour table: each frame brings its own.
  const bool put = EGifPutScreenDesc(gif, picture.width, picture.height, 8, 0, nullptr) == GIF_OK &&
                   PutLoopForever(gif) && PutFrames(gif, sink, picture);
  const bool closed = EGifCloseFile(gif, &error) == GIF_OK;
  // giflib does not check its write of the file's last byte.
  return put && closed && out.Write(nullptr, 0);
}
