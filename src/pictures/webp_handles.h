// libwebp's objects, each freed by its own function when it goes out of scope.
#pragma once

#include <webp/encode.h>
#include <webp/mux.h>

#include <memory>

// Initialised at once, so freeing is valid even when WebPPictureAlloc was never reached. A copy
// would free the same pixels twice.
struct WebpPicture : WebPPicture {
  WebpPicture() { WebPPictureInit(this); }
  ~WebpPicture() { WebPPictureFree(this); }
  WebpPicture(const WebpPicture&) = delete;
  WebpPicture& operator=(const WebpPicture&) = delete;
};

// Owns the bytes it points to; swapping the WebPData part with another hands the ownership over.
struct WebpBytes : WebPData {
  WebpBytes() { WebPDataInit(this); }
  ~WebpBytes() { WebPDataClear(this); }
  WebpBytes(const WebpBytes&) = delete;
  WebpBytes& operator=(const WebpBytes&) = delete;
};

// The unique_ptr skips this for null, so a failed creation needs no special case.
struct WebpMuxDeleter {
  void operator()(WebPMux* mux) const { WebPMuxDelete(mux); }
};
using WebpMux = std::unique_ptr<WebPMux, WebpMuxDeleter>;
