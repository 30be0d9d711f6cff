/*
 * Puts the picture's size and colour count into the page template, then writes the page in three
 * parts: the text before the picture's mark, the picture as base64 text, and the text after it.
 * The picture is a single zlib stream: the colour table as red, green and blue bytes, then each
 * row as a filter byte and one byte per pixel. Finish must come last, as it writes out what
 * deflate still holds.
 */
#include "pictures/html_page_encoder.h"

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "pictures/base64_output.h"
#include "pictures/html_page_template.h"

namespace {

enum RowFilter : std::uint8_t { AS_IT_IS = 0, LESS_LEFT = 1, LESS_ABOVE = 2 };

// The row after the filter byte that leaves the smallest differences, as PNG encoders choose:
// the patterns are smooth, so most differences are near zero and deflate well.
void FilterRow(const IndexedPicture& picture, int y, std::vector<std::uint8_t>& out) {
  const std::uint8_t* row = picture.Row(y);
  const std::uint8_t* above = y > 0 ? picture.Row(y - 1) : nullptr;
  // Differences wrap modulo 256: 3 after 250 gives 9, and adding 250 back in a byte gives 3 again.
  // The first column and the top row have no such neighbour and keep the index itself.
  auto filtered = [&](RowFilter filter, int x) -> std::uint8_t {
    if (filter == LESS_LEFT && x > 0) return row[x] - row[x - 1];
    if (filter == LESS_ABOVE && above != nullptr) return row[x] - above[x];
    return row[x];
  };
  RowFilter best = AS_IT_IS;
  long bestCost = -1;
  for (const RowFilter filter : {AS_IT_IS, LESS_LEFT, LESS_ABOVE}) {
    long cost = 0;
    // Read as a signed byte, a difference of 255 is -1 and costs 1, not 255.
    for (int x = 0; x < picture.width; ++x)
      cost += std::abs(static_cast<std::int8_t>(filtered(filter, x)));
    // A tie keeps the earlier filter, so the top row never takes LESS_ABOVE, which equals AS_IT_IS
    // there.
    if (bestCost < 0 || cost < bestCost) {
      best = filter;
      bestCost = cost;
    }
  }
  out.resize(1 + static_cast<std::size_t>(picture.width));
  out[0] = best;
  for (int x = 0; x < picture.width; ++x) out[1 + x] = filtered(best, x);
}

// Deflates what it is given (zlib's format, as the page's DecompressionStream("deflate") reads
// it) into base64 text in the sink.
class DeflatedText {
 public:
  explicit DeflatedText(PictureSink& sink) : text(sink) {
    ready = deflateInit(&stream, Z_BEST_COMPRESSION) == Z_OK;
  }
  ~DeflatedText() {
    if (ready) deflateEnd(&stream);
  }
  DeflatedText(const DeflatedText&) = delete;
  DeflatedText& operator=(const DeflatedText&) = delete;

  bool Put(const std::vector<std::uint8_t>& data) {
    return Deflate(data.data(), data.size(), Z_NO_FLUSH);
  }
  bool Finish() { return Deflate(nullptr, 0, Z_FINISH) && text.Finish(); }

 private:
  bool Deflate(const std::uint8_t* data, std::size_t size, int flush) {
    if (!ready) return false;
    stream.next_in = const_cast<std::uint8_t*>(data);
    stream.avail_in = static_cast<uInt>(size);
    int result = Z_OK;
    // A full buffer may mean that more output is waiting, so deflate runs until it leaves room;
    // finishing also needs Z_STREAM_END. Z_BUF_ERROR only says there was nothing left to do and is
    // let through.
    do {
      stream.next_out = buffer;
      stream.avail_out = sizeof buffer;
      result = deflate(&stream, flush);
      if (result == Z_STREAM_ERROR) return false;
      if (!text.Put(buffer, sizeof buffer - stream.avail_out)) return false;
    } while (stream.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
    return true;
  }

  Base64Output text;
  z_stream stream{};
  bool ready = false;
  std::uint8_t buffer[1 << 16] = {};
};

bool PutPicture(PictureSink& sink, const IndexedPicture& picture) {
  DeflatedText text(sink);
  std::vector<std::uint8_t> bytes;
  for (const RGBQUAD& color : picture.colors) {
    bytes.insert(bytes.end(), {color.rgbRed, color.rgbGreen, color.rgbBlue});
  }
  if (!text.Put(bytes)) return false;
  for (int y = 0; y < picture.height; ++y) {
    FilterRow(picture, y, bytes);
    if (!text.Put(bytes)) return false;
  }
  return text.Finish();
}

// Replaces the first occurrence only; a name that is not in the page makes replace throw
// std::out_of_range.
void Fill(std::string& page, std::string_view name, const std::string& value) {
  page.replace(page.find(name), name.size(), value);
}

}  // namespace

bool EncodeCyclingPage(const IndexedPicture& picture, PictureSink& sink) {
  std::string page = HTML_PAGE_TEMPLATE;
  Fill(page, "@WIDTH@", std::to_string(picture.width));
  Fill(page, "@HEIGHT@", std::to_string(picture.height));
  Fill(page, "@COLORS@", std::to_string(picture.colors.size()));
  constexpr std::string_view PICTURE = "@PICTURE@";
  // Looked up after the numbers are in, since each replacement can shift the mark.
  const std::size_t at = page.find(PICTURE);
  return sink.Write(page.data(), at) && PutPicture(sink, picture) &&
         sink.Write(page.data() + at + PICTURE.size(), page.size() - at - PICTURE.size());
}
