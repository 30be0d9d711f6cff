/*
 * Draws the program's picture into one of two shared-memory buffers and commits it to a Wayland
 * surface that it does not destroy. Open binds wl_shm on a separate event queue; Measure takes the
 * size and buffer scale, Ready dispatches that queue and asks the frame clock, and Send draws,
 * attaches, marks the damage and commits. The buffers are made by Send, when there are none or the
 * size differs. Their releases come back through Ready's dispatch and free them for a later Send.
 */
#include "platform/portable/drivers/wayland/wayland_shm_presenter.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstring>

namespace portable {

namespace {

constexpr std::uint32_t BLACK = 0;
constexpr std::uint32_t OPAQUE = 0xFF000000;
constexpr std::uint32_t DAMAGE_BUFFER_SINCE = 4;
constexpr std::uint32_t BUFFER_SCALE_SINCE = 3;

void Announced(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  if (std::strcmp(interface, wl_shm_interface.name) == 0) {
    *static_cast<wl_shm**>(data) =
        static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  }
}

void Withdrawn(void*, wl_registry*, uint32_t) {}

// Weston's pixman renderer takes the unused byte of an XRGB8888 pixel for its alpha: a picture
// of 0x00RRGGBB pixels would show black there.
void MakeOpaque(const PixelRows& rows, const ScreenBox& area) {
  const ScreenBox inside = area.Within({0, 0, rows.width, rows.height});
  for (int y = inside.top; y < inside.bottom; ++y) {
    std::uint32_t* row = rows.pixels + static_cast<std::ptrdiff_t>(y) * rows.pitch;
    for (int x = inside.left; x < inside.right; ++x) row[x] |= OPAQUE;
  }
}

// `part` of the buffer `rows` drawn from the picture placed `at`, opaque. At scale 1 inside the
// picture (every picture after the first) that is one pass over the pixels, copied opaque.
void DrawOpaque(const PixelRows& picture, const ScaledPlacement& at, const PixelRows& rows,
                const ScreenBox& part) {
  const ScreenBox inside = part.Within({0, 0, rows.width, rows.height});
  const ScreenBox shown{at.left, at.top, at.left + picture.width, at.top + picture.height};
  // The quick copy below has a source pixel only inside the picture and only one to one; a part
  // that reaches into the black around it, or any other scale, takes the general way.
  if (at.scale != 1 || inside.Within(shown) != inside) {
    DrawScaledPart(picture, at, rows, part, BLACK);
    MakeOpaque(rows, part);
    return;
  }
  // Four pixels at a time: the compiler leaves the plain loop a pixel at a time at -O2.
  using Four = std::uint32_t __attribute__((vector_size(16)));
  const std::size_t width = static_cast<std::size_t>(inside.Width());
  for (int y = inside.top; y < inside.bottom; ++y) {
    const std::uint32_t* from = picture.pixels +
                                static_cast<std::ptrdiff_t>(y - at.top) * picture.pitch +
                                (inside.left - at.left);
    std::uint32_t* to = rows.pixels + static_cast<std::ptrdiff_t>(y) * rows.pitch + inside.left;
    std::size_t x = 0;
    // The rows need not start on a 16-byte boundary, so memcpy moves the vectors. With a width of
    // 10, x = 0 and 4 go four at a time and the loop after it does pixels 8 and 9.
    for (; x + 4 <= width; x += 4) {
      Four four;
      std::memcpy(&four, from + x, sizeof four);
      four |= OPAQUE;
      std::memcpy(to + x, &four, sizeof four);
    }
    for (; x < width; ++x) to[x] = from[x] | OPAQUE;
  }
}

}  // namespace

WaylandShmPresenter::WaylandShmPresenter(wl_display* connection, wl_surface* shown,
                                         std::function<SurfacePixels()> pixelsOf)
    : display(connection), surface(shown), pixels(std::move(pixelsOf)), frames(shown) {}

std::unique_ptr<Presenter> WaylandShmPresenter::Open(wl_display* display, wl_surface* surface,
                                                     std::function<SurfacePixels()> pixels) {
  std::unique_ptr<WaylandShmPresenter> presenter(
      new WaylandShmPresenter(display, surface, std::move(pixels)));
  // A queue of our own, so that asking the compositor dispatches none of SDL's events.
  presenter->queue = wl_display_create_queue(display);
  // The registry is made through a wrapper already set to our queue, so none of its events can
  // reach the default queue first. The wl_shm bound from it inherits the queue.
  auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), presenter->queue);
  wl_registry* registry = wl_display_get_registry(wrapped);
  wl_proxy_wrapper_destroy(wrapped);
  static const wl_registry_listener listener{Announced, Withdrawn};
  wl_registry_add_listener(registry, &listener, &presenter->shm);
  // Announced has run for the compositor's globals when this returns; shm still null means none
  // was offered, and the presenter's destructor then gives back the queue.
  wl_display_roundtrip_queue(display, presenter->queue);
  wl_registry_destroy(registry);
  if (presenter->shm == nullptr) return nullptr;
  return presenter;
}

WaylandShmPresenter::~WaylandShmPresenter() {
  // Buffers and wl_shm belong to the queue, so they go before it.
  ReleaseBuffers();
  if (shm != nullptr) wl_shm_destroy(shm);
  if (queue != nullptr) wl_event_queue_destroy(queue);
}

bool WaylandShmPresenter::Ready(Clock::time_point now) {
  // Pumping the default queue does not run listeners of this one: without this call a released
  // buffer would stay counted as held.
  wl_display_dispatch_queue_pending(display, queue);
  return frames.MaySend(now);
}

bool WaylandShmPresenter::Measure(int& screenWidth, int& screenHeight) {
  const SurfacePixels now = pixels();
  const bool changed = now.width != screenWidth || now.height != screenHeight;
  screenWidth = now.width;
  screenHeight = now.height;
  bufferScale = now.bufferScale;
  return changed;
}

bool WaylandShmPresenter::MakeBuffers(int newWidth, int newHeight) {
  ReleaseBuffers();
  // One memory file holds both buffers, one behind the other: at 640 x 480 each takes 1228800
  // bytes, which is also where the second begins.
  const std::size_t each = static_cast<std::size_t>(newWidth) * newHeight * 4;
  const int descriptor = memfd_create("tintflux-picture", MFD_CLOEXEC);
  if (descriptor < 0) return false;
  bool made = ftruncate(descriptor, static_cast<off_t>(2 * each)) == 0;
  void* mapped = made ? mmap(nullptr, 2 * each, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0)
                      : MAP_FAILED;
  made = mapped != MAP_FAILED;
  if (made) {
    memory = static_cast<std::uint32_t*>(mapped);
    bytes = 2 * each;
    auto* wrappedShm = static_cast<wl_shm*>(wl_proxy_create_wrapper(shm));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrappedShm), queue);
    wl_shm_pool* pool = wl_shm_create_pool(wrappedShm, descriptor, static_cast<int32_t>(2 * each));
    wl_proxy_wrapper_destroy(wrappedShm);
    // The library keeps the pointer to the listener, not a copy, so it must outlive the buffers.
    static const wl_buffer_listener listener{Released};
    for (int i = 0; i < 2; ++i) {
      buffers[i] = wl_shm_pool_create_buffer(pool, static_cast<int32_t>(i * each), newWidth,
                                             newHeight, newWidth * 4, WL_SHM_FORMAT_XRGB8888);
      wl_buffer_add_listener(buffers[i], &listener, this);
    }
    wl_shm_pool_destroy(pool);  // the buffers keep the memory
    width = newWidth;
    height = newHeight;
    turns = BufferTurns({0, 0, width, height});
  }
  // The mapping stays valid without the descriptor, and the library has duplicated it for the pool
  // request, so it is closed on success and failure alike.
  close(descriptor);
  return made;
}

void WaylandShmPresenter::ReleaseBuffers() {
  for (wl_buffer*& buffer : buffers) {
    if (buffer != nullptr) wl_buffer_destroy(buffer);
    buffer = nullptr;
  }
  if (memory != nullptr) munmap(memory, bytes);
  memory = nullptr;
}

void WaylandShmPresenter::Released(void* data, wl_buffer* buffer) {
  auto* self = static_cast<WaylandShmPresenter*>(data);
  for (int i = 0; i < 2; ++i) {
    if (self->buffers[i] == buffer) self->turns.Done(i);
  }
  self->frames.Released();
}

bool WaylandShmPresenter::Send(const PixelRows* picture, const ScreenBox& area, bool around,
                               const ScaledPlacement& at, int screenWidth, int screenHeight) {
  if (picture == nullptr || screenWidth <= 0 || screenHeight <= 0) return false;
  // After a failed MakeBuffers memory is null, so the next Send tries again even at an unchanged
  // size.
  if ((screenWidth != width || screenHeight != height || memory == nullptr) &&
      !MakeBuffers(screenWidth, screenHeight)) {
    return false;
  }
  const std::optional<int> next = turns.Next();
  if (!next) {
    frames.AllHeld(Clock::now());
    return false;
  }
  const ScreenBox whole{0, 0, width, height};
  // From picture to buffer pixels: at scale 2 and left 5, columns 10 to 30 become 25 to 65. If the
  // surroundings changed, the whole buffer counts.
  const ScreenBox changed =
      around ? whole
             : ScreenBox{at.left + area.left * at.scale, at.top + area.top * at.scale,
                         at.left + area.right * at.scale, at.top + area.bottom * at.scale}
                   .Within(whole);
  // This buffer may have missed what went out in the other one; that is drawn again too, or old
  // pixels would come back to the screen.
  const ScreenBox drawn = changed.Around(turns.Lacking(*next));
  const PixelRows rows{memory + static_cast<std::size_t>(*next) * width * height, width, height,
                       width};
  DrawOpaque(*picture, at, rows, drawn);

  // What the buffer lacked is as the screen shows it already: only what changed is damage.
  wl_surface_attach(surface, buffers[*next], 0, 0);
  // A request newer than the surface's version is a protocol error, which would end the connection
  // SDL shares.
  const std::uint32_t version = wl_proxy_get_version(reinterpret_cast<wl_proxy*>(surface));
  if (version >= BUFFER_SCALE_SINCE) wl_surface_set_buffer_scale(surface, bufferScale);
  if (version >= DAMAGE_BUFFER_SINCE) {
    wl_surface_damage_buffer(surface, changed.left, changed.top, changed.Width(), changed.Height());
  } else {
    // The older request counts in surface units, not buffer pixels: a 2560 x 1440 buffer at scale
    // 2 is 1280 x 720 here. It marks the whole surface.
    wl_surface_damage(surface, 0, 0, width / bufferScale, height / bufferScale);
  }
  // The frame callback belongs to the next commit, so it has to be asked for before this one.
  frames.Sending(Clock::now());
  wl_surface_commit(surface);
  wl_display_flush(display);
  turns.Sent(changed);  // the other buffer lacks what changed, not what this one caught up on
  return true;
}

}  // namespace portable
