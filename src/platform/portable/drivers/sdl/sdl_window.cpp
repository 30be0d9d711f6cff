#include "platform/portable/drivers/sdl/sdl_window.h"

#include <algorithm>
#include <cstring>

#include "platform/portable/drivers/sdl/x11_window_manager.h"

// After our own headers: Xlib's macros (Bool, Status, None, ...) must not reach them.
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

std::optional<SDL_SysWMinfo> SystemInfo(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info)) return std::nullopt;
  return info;
}

// Our own presenter where the window is on an X server that can map our memory.
std::unique_ptr<X11ShmPresenter> OpenPresenter(SDL_Window* window, int width, int height) {
  const std::optional<SDL_SysWMinfo> info = SystemInfo(window);
  if (!info || info->subsystem != SDL_SYSWM_X11) return nullptr;
  XSync(info->info.x11.display, False);  // the window is made before our connection asks for it
  return X11ShmPresenter::Open(DisplayString(info->info.x11.display), info->info.x11.window, width,
                               height);
}

std::unique_ptr<WaylandFrameClock> FrameClockOf(SDL_Window* window) {
  const std::optional<SDL_SysWMinfo> info = SystemInfo(window);
  if (!info || info->subsystem != SDL_SYSWM_WAYLAND) return nullptr;
  return std::make_unique<WaylandFrameClock>(info->info.wl.surface);
}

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
  if (const std::optional<SDL_SysWMinfo> info = SystemInfo(window);
      info && info->subsystem == SDL_SYSWM_X11) {
    x11 = info->info.x11.display;
    x11Window = info->info.x11.window;
  }
  presenter = OpenPresenter(window, width, height);
  frames = FrameClockOf(window);
  RefreshRateChanged();
  registry[id] = this;
}

SdlWindow::~SdlWindow() {
  registry.erase(id);
  presenter.reset();  // it draws into the window
  frames.reset();
  SDL_DestroyWindow(window);
}

std::uint32_t* SdlWindow::Pixels() {
  if (std::uint32_t* direct = DirectPixels()) return direct;
  KeepLatestInPicture();
  return picture.data();
}

void SdlWindow::KeepLatestInPicture() {
  if (pictureIsLatest) return;
  pictureIsLatest = true;
  const std::size_t bytes = picture.size() * sizeof picture[0];
  if (presenter != nullptr) {
    const PixelRows latest = presenter->Latest();
    if (latest.pitch == width && latest.height == height) {
      std::memcpy(picture.data(), latest.pixels, bytes);
    }
  } else if (SDL_Surface* direct = DirectSurface()) {
    std::memcpy(picture.data(), direct->pixels, bytes);
  }
}

std::uint32_t* SdlWindow::DirectPixels() {
  std::uint32_t* direct = nullptr;
  if (presenter != nullptr) {
    const std::optional<PixelRows> buffer = presenter->AcquireLatest();
    if (!buffer || buffer->width != width || buffer->height != height || buffer->pitch != width) {
      return nullptr;
    }
    direct = buffer->pixels;
  } else if (SDL_Surface* surface = DirectSurface()) {
    direct = static_cast<std::uint32_t*>(surface->pixels);
  } else {
    return nullptr;
  }
  if (pictureIsLatest) {
    std::memcpy(direct, picture.data(), picture.size() * sizeof picture[0]);
    pictureIsLatest = false;
  }
  return direct;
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
  if (frames != nullptr && !frames->MaySend(now)) return;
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
  return presenter != nullptr ? SendThroughX11(area) : SendThroughSdl(area);
}

bool SdlWindow::SendThroughX11(const ScreenBox& area) {
  presenter->Place(Placement());
  if (!pictureIsLatest) {  // drawn straight into the buffers
    if (!presenter->AcquireLatest()) return false;
    presenter->Send(area);
  } else {
    const std::optional<X11ShmPresenter::Frame> frame = presenter->Acquire();
    if (!frame) return false;
    const ScreenBox drawn = area.Around(frame->stale);
    DrawPictureInto(frame->pixels, drawn, {1, 0, 0});
    presenter->Send(drawn);
  }
  if (aroundChanged) presenter->ClearAround(screenWidth, screenHeight);
  return true;
}

bool SdlWindow::SendThroughSdl(const ScreenBox& area) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) return false;
  // A framebuffer of another size than the window's (pixels that are not points) is redrawn
  // whole in its own size.
  const bool resized = surface->w != screenWidth || surface->h != screenHeight;
  screenWidth = surface->w;
  screenHeight = surface->h;
  const ScaledPlacement at = Placement();
  ScreenBox sent =
      aroundChanged || resized
          ? ScreenBox{0, 0, surface->w, surface->h}
          : ScreenBox{at.left + area.left * at.scale, at.top + area.top * at.scale,
                      at.left + area.right * at.scale, at.top + area.bottom * at.scale};
  sent = sent.Within({0, 0, surface->w, surface->h});
  if (SDL_Surface* direct = DirectSurface(); direct == nullptr) {
    DrawPictureInto(surface, sent);
  } else if (pictureIsLatest) {
    std::memcpy(direct->pixels, picture.data(), picture.size() * sizeof picture[0]);
    pictureIsLatest = false;
  }
  const SDL_Rect rectangle{sent.left, sent.top, sent.Width(), sent.Height()};
  if (frames != nullptr) frames->Sending(FramePacer::Clock::now());  // before SDL commits
  if (!sent.Empty()) SDL_UpdateWindowSurfaceRects(window, &rectangle, 1);
  return true;
}

SDL_Surface* SdlWindow::DirectSurface() {
  if (scale != 1 || fullscreen || presenter != nullptr) return nullptr;
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr || SDL_MUSTLOCK(surface) ||
      surface->format->format != SDL_PIXELFORMAT_RGB888 || surface->w != width ||
      surface->h != height || surface->pitch != width * 4) {
    return nullptr;
  }
  return surface;
}

ScaledPlacement SdlWindow::Placement() const {
  return fullscreen ? FitCentred(width, height, screenWidth, screenHeight)
                    : ScaledPlacement{scale * PixelsPerPoint(), 0, 0};
}

// A compositor with an output scale (Wayland on a HiDPI screen) counts window sizes in points
// of that many pixels each. Where SDL gives the framebuffer in pixels, the blocks are drawn that
// much bigger; where it gives it in points, its renderer enlarges it to the output's pixels
// without smoothing (SDL_HINT_RENDER_SCALE_QUALITY). Either way the compositor never does.
int SdlWindow::PixelsPerPoint() const {
  int points = 0;
  SDL_GetWindowSize(window, &points, nullptr);
  return points > 0 ? std::max(1, screenWidth / points) : 1;
}

void SdlWindow::DrawPictureInto(const PixelRows& screen, const ScreenBox& area,
                                const ScaledPlacement& at) const {
  const ScreenBox inside = area.Within({0, 0, screen.width, screen.height});
  if (inside.Empty()) return;
  const PixelRows source{const_cast<std::uint32_t*>(picture.data()), width, height, width};
  const PixelRows part{
      screen.pixels + static_cast<std::ptrdiff_t>(inside.top) * screen.pitch + inside.left,
      inside.Width(), inside.Height(), screen.pitch};
  DrawScaled(source, {at.scale, at.left - inside.left, at.top - inside.top}, part, BLACK);
}

void SdlWindow::DrawPictureInto(SDL_Surface* surface, const ScreenBox& area) {
  if (!SDL_MUSTLOCK(surface) && surface->format->format == SDL_PIXELFORMAT_RGB888) {
    DrawPictureInto(RowsOf(surface), area, Placement());
    return;
  }
  staging.resize(static_cast<std::size_t>(surface->w) * surface->h);
  DrawPictureInto({staging.data(), surface->w, surface->h, surface->w}, area, Placement());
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
      if (presenter != nullptr && !presenter->Resize(width, height)) presenter.reset();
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
