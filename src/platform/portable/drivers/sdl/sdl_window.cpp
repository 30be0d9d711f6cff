#include "platform/portable/drivers/sdl/sdl_window.h"

#include <algorithm>
#include <cstring>

#include "platform/portable/drivers/sdl/integer_scaling.h"
#include "platform/portable/drivers/sdl/x11_window_manager.h"

// Last: Xlib's macros must not reach our own headers.
#include <SDL_syswm.h>

namespace portable {

namespace {

constexpr std::uint32_t BLACK = 0;
// How long a window manager may take to do what was asked of it. Meanwhile the state it shows
// may be the one from before; afterwards it is its own, even if it was set and left again before
// we looked (its own full screen asked for right after ours).
constexpr std::uint64_t MANAGER_ANSWER_MS = 250;

PixelRows RowsOf(SDL_Surface* surface) {
  return {static_cast<std::uint32_t*>(surface->pixels), surface->w, surface->h,
          surface->pitch / static_cast<int>(sizeof(std::uint32_t))};
}

}  // namespace

SdlWindow::SdlWindow(SDL_Window* shown, int windowScale, WindowEvents& windowEvents,
                     WindowsById& byId)
    : window(shown),
      id(SDL_GetWindowID(shown)),
      scale(windowScale),
      events(windowEvents),
      registry(byId) {
  int screenWidth = 0;
  int screenHeight = 0;
  SDL_GetWindowSize(window, &screenWidth, &screenHeight);
  width = PictureSpan(screenWidth, scale);
  height = PictureSpan(screenHeight, scale);
  picture.resize(static_cast<std::size_t>(width) * height);
  registry[id] = this;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    x11 = info.info.x11.display;
    x11Window = info.info.x11.window;
  }
}

SdlWindow::SdlWindow(SDL_Window* shown, ScreenSize pictureSize, WindowEvents& windowEvents,
                     WindowsById& byId)
    : window(shown),
      id(SDL_GetWindowID(shown)),
      scale(1),
      events(windowEvents),
      registry(byId),
      width(pictureSize.width),
      height(pictureSize.height),
      fullscreen(true),
      foreign(true) {
  picture.resize(static_cast<std::size_t>(width) * height);
  registry[id] = this;
}

SdlWindow::~SdlWindow() {
  registry.erase(id);
  SDL_DestroyWindow(window);
}

std::uint32_t* SdlWindow::Pixels() {
  if (SDL_Surface* direct = DirectSurface()) {
    pictureIsLatest = false;
    return static_cast<std::uint32_t*>(direct->pixels);
  }
  pictureIsLatest = true;
  return picture.data();
}

// A window of another program is shown and hidden by that program.
void SdlWindow::SetVisible(bool visible) {
  shown = visible;
  if (foreign) {
    if (visible) Present();
  } else if (visible) {
    SDL_ShowWindow(window);
    SDL_RaiseWindow(window);  // shown windows are active, as on Windows
    if (screenTaken) SDL_SetWindowInputFocus(window);
    Present();
  } else {
    SDL_HideWindow(window);
  }
}

void SdlWindow::SetCovered(bool nowCovered) {
  if (nowCovered == covered) return;
  covered = nowCovered;
  if (!covered) events.OnUncovered();
}

void SdlWindow::ToggleFullscreen() {
  if (foreign) return;
  const bool on = !fullscreen;
  FitPicture(on);
  if (x11 != nullptr && (screenTaken || !x11::HasWindowManager(x11))) {
    TakeWholeScreen(on);
  } else {
    managerAnswerDue = SDL_GetTicks64() + MANAGER_ANSWER_MS;
    SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  }
  Present();
}

// SDL is told as well: so that leaving from our side asks the window manager to leave too.
// Asking it for the state it already shows changes nothing.
void SdlWindow::FollowWindowManager() {
  if (x11 == nullptr || foreign || screenTaken) return;
  const bool managerFullscreen = x11::ShownFullscreen(x11, x11Window);
  if (managerFullscreen == fullscreen) {
    managerAnswerDue = 0;
    return;
  }
  if (managerAnswerDue != 0 && SDL_GetTicks64() < managerAnswerDue) return;
  managerAnswerDue = 0;
  FitPicture(managerFullscreen);
  SDL_SetWindowFullscreen(window, managerFullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  Present();
}

// The picture keeps its size in full screen: the program does not notice.
void SdlWindow::FitPicture(bool fit) {
  if (SDL_Surface* direct = DirectSurface(); direct != nullptr && !pictureIsLatest) {
    std::memcpy(picture.data(), direct->pixels, picture.size() * sizeof picture[0]);
    pictureIsLatest = true;
  }
  fullscreen = fit;
}

void SdlWindow::TakeWholeScreen(bool take) {
  if (take) {
    SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
    SDL_GetWindowSize(window, &windowed.w, &windowed.h);
    SDL_Rect screen{};
    SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &screen);
    SDL_SetWindowPosition(window, screen.x, screen.y);
    SDL_SetWindowSize(window, screen.w, screen.h);
    if (shown) {
      SDL_RaiseWindow(window);
      SDL_SetWindowInputFocus(window);
    }
  } else {
    SDL_SetWindowPosition(window, windowed.x, windowed.y);
    SDL_SetWindowSize(window, windowed.w, windowed.h);
  }
  screenTaken = take;
}

void SdlWindow::Handle(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      events.OnCloseRequest();
      break;
    case SDL_WINDOWEVENT_HIDDEN:
      shown = false;
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      shown = false;
      Report(WindowState::Minimized);
      break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
      shown = (SDL_GetWindowFlags(window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) == 0;
      Report(CurrentState());
      Present();
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      Resized(event.data1, event.data2);
      break;
    default:
      break;
  }
}

void SdlWindow::Present() {
  if (!CanBeSeen()) return;
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) return;
  const bool direct = DirectSurface() != nullptr;
  if (!direct || pictureIsLatest) DrawPictureInto(surface);
  pictureIsLatest = !direct;
  SDL_UpdateWindowSurface(window);
}

SDL_Surface* SdlWindow::DirectSurface() {
  if (scale != 1 || fullscreen) return nullptr;
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr || SDL_MUSTLOCK(surface) ||
      surface->format->format != SDL_PIXELFORMAT_RGB888 || surface->w != width ||
      surface->h != height || surface->pitch != width * 4) {
    return nullptr;
  }
  return surface;
}

void SdlWindow::DrawPictureInto(SDL_Surface* surface) {
  const PixelRows source{picture.data(), width, height, width};
  const ScaledPlacement placement = fullscreen
                                        ? FitCentred(width, height, surface->w, surface->h)
                                        : ScaledPlacement{scale * PixelsPerPoint(*surface), 0, 0};
  if (!SDL_MUSTLOCK(surface) && surface->format->format == SDL_PIXELFORMAT_RGB888) {
    DrawScaled(source, placement, RowsOf(surface), BLACK);
    return;
  }
  staging.resize(static_cast<std::size_t>(surface->w) * surface->h);
  DrawScaled(source, placement, {staging.data(), surface->w, surface->h, surface->w}, BLACK);
  if (SDL_LockSurface(surface) != 0) return;
  SDL_ConvertPixels(surface->w, surface->h, SDL_PIXELFORMAT_RGB888, staging.data(), surface->w * 4,
                    surface->format->format, surface->pixels, surface->pitch);
  SDL_UnlockSurface(surface);
}

// In a window the client area follows the window's size, a partly shown block included; in
// full screen only where the picture goes changes.
void SdlWindow::Resized(int screenWidth, int screenHeight) {
  if (!fullscreen) {
    const int newWidth = PictureSpan(screenWidth, scale);
    const int newHeight = PictureSpan(screenHeight, scale);
    if (newWidth != width || newHeight != height) {
      width = newWidth;
      height = newHeight;
      picture.assign(static_cast<std::size_t>(width) * height, BLACK);
      pictureIsLatest = true;
      reported = CurrentState();
      events.OnStateChanged(reported, width, height);
    }
  }
  Present();
}

// A compositor with an output scale (Wayland on a HiDPI screen) counts window sizes in points
// of that many pixels each. Where SDL gives the framebuffer in pixels, the blocks are drawn that
// much bigger; where it gives it in points, its renderer enlarges it to the output's pixels
// without smoothing (SDL_HINT_RENDER_SCALE_QUALITY). Either way the compositor never does.
int SdlWindow::PixelsPerPoint(const SDL_Surface& surface) const {
  int points = 0;
  SDL_GetWindowSize(window, &points, nullptr);
  return points > 0 ? std::max(1, surface.w / points) : 1;
}

WindowState SdlWindow::CurrentState() const {
  const Uint32 flags = SDL_GetWindowFlags(window);
  if ((flags & SDL_WINDOW_MINIMIZED) != 0) return WindowState::Minimized;
  if ((flags & SDL_WINDOW_MAXIMIZED) != 0) return WindowState::Maximized;
  return WindowState::Restored;
}

void SdlWindow::Report(WindowState state) {
  if (state == reported) return;
  reported = state;
  events.OnStateChanged(state, width, height);
}

}  // namespace portable
