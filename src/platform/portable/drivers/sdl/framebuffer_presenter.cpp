/*
 * Shows a picture by scaling it into SDL's window surface, or by letting the caller draw there
 * directly when size, format and placement match. The methods that need the surface ask SDL for it
 * again, since a resize of the window invalidates an earlier one. Send() turns the changed picture
 * area into a screen rectangle, draws it unless the caller already has, and pushes that rectangle
 * to the window. Where a frame clock was given, Ready() asks it whether a picture may go out and
 * Send() tells it before pushing.
 */
#include "platform/portable/drivers/sdl/framebuffer_presenter.h"

#include <cstring>

namespace portable {

namespace {

constexpr std::uint32_t BLACK = 0;

// SDL gives the pitch in bytes, while PixelRows counts it in pixels.
PixelRows RowsOf(SDL_Surface* surface) {
  return {static_cast<std::uint32_t*>(surface->pixels), surface->w, surface->h,
          surface->pitch / static_cast<int>(sizeof(std::uint32_t))};
}

bool PlacedAsIs(const ScaledPlacement& at) { return at.scale == 1 && at.left == 0 && at.top == 0; }

}  // namespace

FramebufferPresenter::FramebufferPresenter(SDL_Window* shown, int pictureWidth, int pictureHeight,
                                           std::unique_ptr<WaylandFrameClock> frameClock)
    : window(shown), width(pictureWidth), height(pictureHeight), frames(std::move(frameClock)) {}

bool FramebufferPresenter::Ready(Clock::time_point now) {
  return frames == nullptr || frames->MaySend(now);
}

// A framebuffer of another size than the window's (pixels that are not points) is redrawn
// whole in its own size.
bool FramebufferPresenter::Measure(int& screenWidth, int& screenHeight) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) return false;
  const bool resized = surface->w != screenWidth || surface->h != screenHeight;
  screenWidth = surface->w;
  screenHeight = surface->h;
  return resized;
}

SDL_Surface* FramebufferPresenter::DirectSurface(const ScaledPlacement& at) const {
  if (!PlacedAsIs(at)) return nullptr;
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  // Any mismatch rules out drawing in place: a picture 640 wide needs a pitch of exactly 2560
  // bytes, with no padding after a row.
  if (surface == nullptr || SDL_MUSTLOCK(surface) ||
      surface->format->format != SDL_PIXELFORMAT_RGB888 || surface->w != width ||
      surface->h != height || surface->pitch != width * 4) {
    return nullptr;
  }
  return surface;
}

// The framebuffer keeps what was drawn into it: the last target is the next.
std::optional<PixelRows> FramebufferPresenter::DirectTarget(const ScaledPlacement& at) {
  return LastDirect(at);
}

std::optional<PixelRows> FramebufferPresenter::LastDirect(const ScaledPlacement& at) const {
  SDL_Surface* surface = DirectSurface(at);
  if (surface == nullptr) return std::nullopt;
  return RowsOf(surface);
}

bool FramebufferPresenter::Send(const PixelRows* picture, const ScreenBox& area, bool around,
                                const ScaledPlacement& at, int, int) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) return false;
  // Picture pixels become screen pixels: at scale 2 and left 10, columns [3, 5) become [16, 20).
  ScreenBox sent =
      around ? ScreenBox{0, 0, surface->w, surface->h}
             : ScreenBox{at.left + area.left * at.scale, at.top + area.top * at.scale,
                         at.left + area.right * at.scale, at.top + area.bottom * at.scale};
  // An area wholly off the surface comes out empty here and is not pushed below.
  sent = sent.Within({0, 0, surface->w, surface->h});
  if (picture != nullptr) DrawInto(surface, *picture, sent, at);
  const SDL_Rect rectangle{sent.left, sent.top, sent.Width(), sent.Height()};
  if (frames != nullptr) frames->Sending(Clock::now());  // before SDL commits
  if (!sent.Empty()) SDL_UpdateWindowSurfaceRects(window, &rectangle, 1);
  return true;
}

void FramebufferPresenter::DrawInto(SDL_Surface* surface, const PixelRows& picture,
                                    const ScreenBox& area, const ScaledPlacement& at) {
  if (!SDL_MUSTLOCK(surface) && surface->format->format == SDL_PIXELFORMAT_RGB888) {
    DrawScaledPart(picture, at, RowsOf(surface), area, BLACK);
    return;
  }
  // Staging has the size of the whole surface, so `area` and `at` mean the same place in both;
  // only `area` is drawn and converted, and the rest may hold old pixels.
  staging.resize(static_cast<std::size_t>(surface->w) * surface->h);
  DrawScaledPart(picture, at, {staging.data(), surface->w, surface->h, surface->w}, area, BLACK);
  if (area.Empty() || SDL_LockSurface(surface) != 0) return;
  const int bytesPerPixel = surface->format->BytesPerPixel;
  SDL_ConvertPixels(
      area.Width(), area.Height(), SDL_PIXELFORMAT_RGB888,
      staging.data() + static_cast<std::size_t>(area.top) * surface->w + area.left, surface->w * 4,
      surface->format->format,
      static_cast<Uint8*>(surface->pixels) + area.top * surface->pitch + area.left * bytesPerPixel,
      surface->pitch);
  SDL_UnlockSurface(surface);
}

// Only the expected size changes here; DirectSurface() refuses drawing in place until SDL's
// surface has that size too.
bool FramebufferPresenter::Resize(int newWidth, int newHeight) {
  width = newWidth;
  height = newHeight;
  return true;
}

}  // namespace portable
