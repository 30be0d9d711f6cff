#include "platform/portable/drivers/sdl/sdl_window.h"

#include <errno.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/portable/drivers/sdl/framebuffer_presenter.h"
#include "platform/portable/drivers/sdl/native_handles.h"
#include "platform/portable/drivers/wayland/wayland_frame_clock.h"
#include "platform/portable/drivers/wayland/wayland_shm_presenter.h"
#include "platform/portable/drivers/x11/x11_window_manager.h"
#include "platform/portable/drivers/x11/x11_window_presenter.h"

namespace portable {

namespace {

constexpr std::uint32_t BLACK = 0;
// How long a window manager may take to do what was asked of it. Meanwhile the state it shows
// may be the one from before; afterwards it is its own, even if it was set and left again before
// we looked (its own full screen asked for right after ours).
constexpr std::uint64_t MANAGER_ANSWER_MS = 250;

}  // namespace

SdlWindow::SdlWindow(SDL_Window* shown, int windowScale, WindowEvents& windowEvents,
                     WindowsById& byId)
    : window(shown),
      id(SDL_GetWindowID(shown)),
      scale(windowScale),
      events(windowEvents),
      registry(byId) {
  SDL_GetWindowSize(window, &screenWidth, &screenHeight);
  width = PictureSpan(screenWidth, scale);
  height = PictureSpan(screenHeight, scale);
  Attach();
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
  SDL_GetWindowSize(window, &screenWidth, &screenHeight);
  Attach();
}

void SdlWindow::Attach() {
  picture.resize(static_cast<std::size_t>(width) * height);
  const NativeHandles handles = HandlesOf(window);
  x11 = handles.x11Display;
  x11Window = handles.x11Window;
  presenter = ChoosePresenter();
  RefreshRateChanged();
  registry[id] = this;
}

SdlWindow::~SdlWindow() {
  registry.erase(id);
  presenter.reset();  // it draws into the window
  SDL_DestroyWindow(window);
}

std::uint32_t* SdlWindow::Storage() {
  if (std::uint32_t* direct = DirectPixels()) return direct;
  KeepLatestInPicture();
  return picture.data();
}

std::unique_ptr<Presenter> SdlWindow::ChoosePresenter() {
  if (x11 != nullptr) {
    if (auto shared = X11WindowPresenter::Open(x11, x11Window, width, height)) return shared;
  }
  std::unique_ptr<WaylandFrameClock> frames;
  if (const NativeHandles handles = HandlesOf(window); handles.waylandSurface != nullptr) {
    SDL_Window* shown = window;
    auto shared =
        WaylandShmPresenter::Open(handles.waylandDisplay, handles.waylandSurface, [shown] {
          SurfacePixels pixels{};
          int points = 0;
          SDL_GetWindowSizeInPixels(shown, &pixels.width, &pixels.height);
          SDL_GetWindowSize(shown, &points, nullptr);
          pixels.bufferScale = points > 0 ? std::max(1, pixels.width / points) : 1;
          return pixels;
        });
    if (shared != nullptr) {
      // A window made as an OpenGL one after all (windows_without_opengl.h) has loaded EGL for a
      // GL surface of its own, which our buffers make needless: most of it can be let go.
      SDL_GL_UnloadLibrary();
      return shared;
    }
    std::fprintf(stderr,
                 "%s: the Wayland compositor offers no wl_shm; SDL's renderer shows the "
                 "picture\n",
                 program_invocation_short_name);
    frames = std::make_unique<WaylandFrameClock>(handles.waylandSurface);
  }
  return std::make_unique<FramebufferPresenter>(window, width, height, std::move(frames));
}

void SdlWindow::KeepLatestInPicture() {
  if (pictureIsLatest) return;
  pictureIsLatest = true;
  if (const std::optional<PixelRows> latest = presenter->LastDirect(Placement())) {
    std::memcpy(picture.data(), latest->pixels, picture.size() * sizeof picture[0]);
  }
}

std::uint32_t* SdlWindow::DirectPixels() {
  const std::optional<PixelRows> target = presenter->DirectTarget(Placement());
  if (!target) return nullptr;
  if (pictureIsLatest) {
    std::memcpy(target->pixels, picture.data(), picture.size() * sizeof picture[0]);
    pictureIsLatest = false;
  }
  return target->pixels;
}

void SdlWindow::Changed(const RECT& area) {
  changed = changed.Around(
      ScreenBox{area.left, area.top, area.right, area.bottom}.Within({0, 0, width, height}));
}

void SdlWindow::ChangedAll() {
  changed = {0, 0, width, height};
  aroundChanged = true;
}

void SdlWindow::SendIfDue(FramePacer::Clock::time_point now,
                          std::optional<FramePacer::Clock::duration> wait) {
  if (changed.Empty() || !CanBeSeen() || !pacer.MaySend(now, wait)) return;
  if (!presenter->Ready(now)) return;
  ExpandPending();  // the program's last picture, made only now that it goes out
  if (!Send(changed)) return;
  pacer.Sent(now);
  changed = {};
  aroundChanged = false;
}

// A window of another program is shown and hidden by that program.
void SdlWindow::SetVisible(bool visible) {
  shown = visible;
  if (foreign) {
    if (visible) ChangedAll();
  } else if (visible) {
    SDL_ShowWindow(window);
    SDL_RaiseWindow(window);  // shown windows are active, as on Windows
    if (screenTaken) SDL_SetWindowInputFocus(window);
    ChangedAll();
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
  ChangedAll();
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
  ChangedAll();
}

// The picture keeps its size in full screen: the program does not notice.
void SdlWindow::FitPicture(bool fit) {
  KeepLatestInPicture();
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
      ChangedAll();
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      Resized(event.data1, event.data2);
      break;
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
      RefreshRateChanged();
      break;
    default:
      break;
  }
}

bool SdlWindow::Send(const ScreenBox& area) {
  const bool resized = presenter->Measure(screenWidth, screenHeight);
  const PixelRows rows{picture.data(), width, height, width};
  return presenter->Send(pictureIsLatest ? &rows : nullptr, area, aroundChanged || resized,
                         Placement(), screenWidth, screenHeight);
}

// A compositor with an output scale (Wayland on a HiDPI screen) counts window sizes in points.
// Where SDL gives the framebuffer in pixels, the blocks are drawn that much bigger; where it
// gives it in points, its renderer enlarges it to the output's pixels without smoothing
// (SDL_HINT_RENDER_SCALE_QUALITY). Either way the compositor never does.
// On an output of whole scale, in full screen the picture is fitted and centred to the point,
// as the compositor sees it. On an output of fractional scale a point is no whole number of
// pixels, so the picture is fitted to the pixel, in a window as in full screen: each picture
// pixel a block of the largest whole number of pixels at which it fits, centred on black (the
// window's whole scale would ask for more pixels than its points hold).
ScaledPlacement SdlWindow::Placement() const {
  int points = 0;
  SDL_GetWindowSize(window, &points, nullptr);
  const int pixelsPerPoint = points > 0 ? std::max(1, screenWidth / points) : 1;
  if (points > 0 && screenWidth != points * pixelsPerPoint) {
    return FitCentred(width, height, screenWidth, screenHeight);
  }
  if (!fullscreen) return {scale * pixelsPerPoint, 0, 0};
  const ScaledPlacement inPoints =
      FitCentred(width, height, screenWidth / pixelsPerPoint, screenHeight / pixelsPerPoint);
  return {inPoints.scale * pixelsPerPoint, inPoints.left * pixelsPerPoint,
          inPoints.top * pixelsPerPoint};
}

// In a window the client area follows the window's size, a partly shown block included; in
// full screen only where the picture goes changes.
void SdlWindow::Resized(int newScreenWidth, int newScreenHeight) {
  screenWidth = newScreenWidth;
  screenHeight = newScreenHeight;
  if (!fullscreen) {
    const int newWidth = PictureSpan(screenWidth, scale);
    const int newHeight = PictureSpan(screenHeight, scale);
    if (newWidth != width || newHeight != height) {
      width = newWidth;
      height = newHeight;
      picture.assign(static_cast<std::size_t>(width) * height, BLACK);
      pictureIsLatest = true;
      if (!presenter->Resize(width, height)) {
        presenter = std::make_unique<FramebufferPresenter>(window, width, height, nullptr);
      }
      reported = CurrentState();
      events.OnStateChanged(reported, width, height);
    }
  }
  ChangedAll();
}

void SdlWindow::RefreshRateChanged() {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window);
  pacer.SetRefreshRate(
      display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0);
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
