#include "platform/portable/drivers/x11/x11_shm_presenter.h"

#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrender.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace portable {

namespace {

constexpr unsigned long RED = 0xFF0000;
constexpr unsigned long GREEN = 0x00FF00;
constexpr unsigned long BLUE = 0x0000FF;

// MIT-SHM's completion event as the server sends it.
struct CompletionEvent {
  std::uint8_t type;
  std::uint8_t pad0;
  std::uint16_t sequence;
  std::uint32_t drawable;
  std::uint16_t minorEvent;
  std::uint8_t majorEvent;
  std::uint8_t pad1;
  std::uint32_t segment;
  std::uint32_t offset;
};
static_assert(sizeof(CompletionEvent) == 20);

// What the server sends without being asked for a reply.
template <typename Take>
void TakeQueued(xcb_connection_t* connection, Take take) {
  while (xcb_generic_event_t* event = xcb_poll_for_queued_event(connection)) {
    take(*event);
    std::free(event);
  }
}

// Xlib reports errors of requests with replies through one handler for the whole process, whose
// default ends it. While we set up, a failure is ours to expect (a server on another machine
// cannot attach our segment), so only then do we take the handler, and wait for the server's
// answer. The errors of requests without a reply come as events.
bool setUpFailed = false;
int NoteSetUpFailure(Display*, XErrorEvent*) {
  setUpFailed = true;
  return 0;
}

template <typename Requests>
bool SetUp(Display* display, Requests requests) {
  XSync(display, False);
  setUpFailed = false;
  XErrorHandler previous = XSetErrorHandler(NoteSetUpFailure);
  const bool made = requests();
  XSync(display, False);
  XSetErrorHandler(previous);
  TakeQueued(XGetXCBConnection(display), [](const xcb_generic_event_t& event) {
    if (event.response_type == 0) setUpFailed = true;
  });
  return made && !setUpFailed;
}

}  // namespace

struct X11ShmPresenter::Server {
  ~Server() {
    ReleasePixmap();
    if (onWindow != 0) XRenderFreePicture(display, onWindow);
    if (gc != nullptr) XFreeGC(display, gc);
    XCloseDisplay(display);
  }
  // The pixmap the picture goes to when the server scales it.
  void MakePixmap(int width, int height) {
    ReleasePixmap();
    pixmap = XCreatePixmap(display, window, static_cast<unsigned>(width),
                           static_cast<unsigned>(height), static_cast<unsigned>(depth));
    fromPixmap = XRenderCreatePicture(display, pixmap, format, 0, nullptr);
    XRenderSetPictureFilter(display, fromPixmap, FilterNearest, nullptr, 0);
  }
  void ReleasePixmap() {
    if (fromPixmap != 0) XRenderFreePicture(display, fromPixmap);
    if (pixmap != 0) XFreePixmap(display, pixmap);
    fromPixmap = 0;
    pixmap = 0;
  }

  Display* display;
  Window window;
  Visual* visual = nullptr;
  int depth = 0;
  GC gc = nullptr;
  int completionEvent = 0;
  XRenderPictFormat* format = nullptr;
  Picture onWindow = 0;
  Pixmap pixmap = 0;
  Picture fromPixmap = 0;
};

// One shared segment and the image around it. Our mapping goes with the buffer; the segment
// itself was marked for removal at once, so the system frees it when the server lets go too.
struct X11ShmPresenter::Buffer {
  Buffer(Display* owner, XImage* made, const XShmSegmentInfo& info)
      : display(owner), image(made), segment(info) {}
  ~Buffer() {
    XShmDetach(display, &segment);
    image->data = nullptr;  // not Xlib's to free
    XDestroyImage(image);
    shmdt(segment.shmaddr);
  }
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;

  // Null where the server cannot attach the segment.
  static std::unique_ptr<Buffer> Make(const Server& server, int width, int height);

  PixelRows Rows() const {
    return {reinterpret_cast<std::uint32_t*>(image->data), image->width, image->height,
            image->bytes_per_line / 4};
  }

  Display* display;
  XImage* image;
  XShmSegmentInfo segment;
};

std::unique_ptr<X11ShmPresenter::Buffer> X11ShmPresenter::Buffer::Make(const Server& server,
                                                                       int width, int height) {
  Display* display = server.display;
  XShmSegmentInfo segment{};
  XImage* image =
      XShmCreateImage(display, server.visual, static_cast<unsigned>(server.depth), ZPixmap, nullptr,
                      &segment, static_cast<unsigned>(width), static_cast<unsigned>(height));
  if (image == nullptr) return nullptr;
  if (image->bits_per_pixel != 32 || image->byte_order != LSBFirst) {
    XDestroyImage(image);
    return nullptr;
  }
  const auto bytes = static_cast<std::size_t>(image->bytes_per_line) * image->height;
  // Readable by us alone: other users' programs have no business with our pictures.
  segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (segment.shmid < 0) {
    XDestroyImage(image);
    return nullptr;
  }
  void* address = shmat(segment.shmid, nullptr, 0);
  if (address == reinterpret_cast<void*>(-1)) {
    shmctl(segment.shmid, IPC_RMID, nullptr);
    XDestroyImage(image);
    return nullptr;
  }
  segment.shmaddr = image->data = static_cast<char*>(address);
  segment.readOnly = False;

  const bool attached = SetUp(display, [&] { return XShmAttach(display, &segment) != 0; });
  shmctl(segment.shmid, IPC_RMID, nullptr);
  if (!attached) {
    image->data = nullptr;
    XDestroyImage(image);
    shmdt(address);
    return nullptr;
  }
  auto buffer = std::make_unique<Buffer>(display, image, segment);
  image->obdata = reinterpret_cast<char*>(&buffer->segment);  // Xlib finds the segment there
  return buffer;
}

std::unique_ptr<X11ShmPresenter> X11ShmPresenter::Open(const std::string& displayName,
                                                       unsigned long window, int width,
                                                       int height) {
  Display* display = XOpenDisplay(displayName.c_str());
  if (display == nullptr) return nullptr;
  // The server's answers are read through XCB, where what was read already can be looked at
  // without reading the connection again (Xlib reads it whenever it looks, and after every flush).
  XSetEventQueueOwner(display, XCBOwnsEventQueue);
  std::unique_ptr<Server> server(new Server{display, window});
  int renderEvents = 0;
  int renderErrors = 0;
  if (XShmQueryExtension(display) == 0 ||
      XRenderQueryExtension(display, &renderEvents, &renderErrors) == 0) {
    return nullptr;
  }
  const bool made = SetUp(display, [&] {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0 ||
        attributes.visual->red_mask != RED || attributes.visual->green_mask != GREEN ||
        attributes.visual->blue_mask != BLUE) {
      return false;
    }
    server->visual = attributes.visual;
    server->depth = attributes.depth;
    server->format = XRenderFindVisualFormat(display, attributes.visual);
    if (server->format == nullptr) return false;
    server->gc = XCreateGC(display, window, 0, nullptr);
    server->onWindow = XRenderCreatePicture(display, window, server->format, 0, nullptr);
    return true;
  });
  if (!made) return nullptr;
  server->completionEvent = XShmGetEventBase(display) + ShmCompletion;
  std::unique_ptr<X11ShmPresenter> presenter(new X11ShmPresenter(std::move(server)));
  if (!presenter->Resize(width, height)) return nullptr;
  return presenter;
}

X11ShmPresenter::X11ShmPresenter(std::unique_ptr<Server> connected)
    : server(std::move(connected)) {}

X11ShmPresenter::~X11ShmPresenter() { ReleaseBuffers(); }

bool X11ShmPresenter::Resize(int width, int height) {
  ReleaseBuffers();
  server->MakePixmap(width, height);
  const ScaledPlacement kept = placement;
  placement = {1, 0, 0};  // the new pixmap's transform is the identity
  Place(kept);
  for (auto& buffer : buffers) {
    buffer = Buffer::Make(*server, width, height);
    if (buffer == nullptr) return false;
  }
  turns = BufferTurns({0, 0, width, height});
  return true;
}

void X11ShmPresenter::ClearAround(int windowWidth, int windowHeight) {
  if (buffers[0] == nullptr) return;
  const XImage& image = *buffers[0]->image;
  const int left = std::max(0, placement.left);
  const int top = std::max(0, placement.top);
  const int right = std::min(windowWidth, placement.left + image.width * placement.scale);
  const int bottom = std::min(windowHeight, placement.top + image.height * placement.scale);
  XRectangle around[4];
  int count = 0;
  const auto add = [&](int x, int y, int w, int h) {
    if (w > 0 && h > 0) {
      around[count++] = {static_cast<short>(x), static_cast<short>(y),
                         static_cast<unsigned short>(w), static_cast<unsigned short>(h)};
    }
  };
  add(0, 0, windowWidth, top);
  add(0, bottom, windowWidth, windowHeight - bottom);
  add(0, top, left, bottom - top);
  add(right, top, windowWidth - right, bottom - top);
  if (count == 0) return;
  XSetForeground(server->display, server->gc, 0);
  XFillRectangles(server->display, server->window, server->gc, around, count);
}

void X11ShmPresenter::ReleaseBuffers() {
  for (auto& buffer : buffers) buffer.reset();
}

// The completions read already, with the flush that sent the last picture as often as not; the
// connection is read, once and without waiting, only while the buffer sent last is still wanted.
void X11ShmPresenter::TakeCompletions() {
  xcb_connection_t* connection = XGetXCBConnection(server->display);
  const auto take = [this](const xcb_generic_event_t& event) {
    if ((event.response_type & 0x7F) != server->completionEvent) return;
    const auto& completion = reinterpret_cast<const CompletionEvent&>(event);
    for (int buffer = 0; buffer < 2; ++buffer) {
      if (buffers[buffer] != nullptr && buffers[buffer]->segment.shmseg == completion.segment) {
        turns.Done(buffer);
      }
    }
  };
  TakeQueued(connection, take);
  if (!turns.Reading(turns.Current())) return;
  if (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
    take(*event);
    std::free(event);
    TakeQueued(connection, take);
  }
}

std::optional<X11ShmPresenter::Frame> X11ShmPresenter::Acquire() {
  if (buffers[0] == nullptr) return std::nullopt;
  if (turns.Reading(turns.Current())) TakeCompletions();  // the buffer sent last is wanted
  const std::optional<int> next = turns.Next();
  if (!next) return std::nullopt;
  return Frame{buffers[*next]->Rows(), turns.Lacking(*next)};
}

std::optional<PixelRows> X11ShmPresenter::AcquireLatest() {
  const std::optional<Frame> frame = Acquire();
  if (!frame) return std::nullopt;
  const ScreenBox& stale = frame->stale;
  if (!stale.Empty()) {
    // What it lacks went out from the other one, which holds it still.
    const PixelRows from = buffers[1 - turns.Current()]->Rows();
    for (int y = stale.top; y < stale.bottom; ++y) {
      std::memcpy(
          frame->pixels.pixels + static_cast<std::ptrdiff_t>(y) * frame->pixels.pitch + stale.left,
          from.pixels + static_cast<std::ptrdiff_t>(y) * from.pitch + stale.left,
          static_cast<std::size_t>(stale.Width()) * sizeof(std::uint32_t));
    }
    turns.CaughtUp();
  }
  return frame->pixels;
}

PixelRows X11ShmPresenter::Latest() const { return buffers[turns.Current()]->Rows(); }

void X11ShmPresenter::Place(const ScaledPlacement& shownAt) {
  if (shownAt.scale != placement.scale) {
    // The server's transform goes from the window's pixels to the picture's.
    const XFixed shrink = XDoubleToFixed(1.0 / shownAt.scale);
    XTransform transform{{{shrink, 0, 0}, {0, shrink, 0}, {0, 0, XDoubleToFixed(1)}}};
    XRenderSetPictureTransform(server->display, server->fromPixmap, &transform);
  }
  placement = shownAt;
}

void X11ShmPresenter::Send(const ScreenBox& drawn, const ScreenBox& changed) {
  const Buffer& sent = *buffers[turns.Current()];
  Display* display = server->display;
  const auto width = static_cast<unsigned>(drawn.Width());
  const auto height = static_cast<unsigned>(drawn.Height());
  const int scale = placement.scale;
  const int left = placement.left + drawn.left * scale;
  const int top = placement.top + drawn.top * scale;
  if (scale == 1) {
    XShmPutImage(display, server->window, server->gc, sent.image, drawn.left, drawn.top, left, top,
                 width, height, True);
  } else {
    XShmPutImage(display, server->pixmap, server->gc, sent.image, drawn.left, drawn.top, drawn.left,
                 drawn.top, width, height, True);
    XRenderComposite(display, PictOpSrc, server->fromPixmap, 0, server->onWindow,
                     drawn.left * scale, drawn.top * scale, 0, 0, left, top, width * scale,
                     height * scale);
  }
  XFlush(display);
  turns.Sent(changed);
}

}  // namespace portable
