// A window of the SDL display. Included by sdl_display.cpp only.
//
// Its client area is a picture of the window's logical size, the size the program sees; it is
// shown with every pixel as a scale x scale block, or, in full screen, at the largest whole scale
// that fits the screen, centred on black. Full screen is one state whoever asks for it: F11 here,
// or the window manager (its menu, a key of its own); leaving it from either side leaves it. With
// no window manager on X11 the window takes the whole screen itself. A window of another program
// (a screensaver daemon's, the root window) always shows the picture so, fitted to its size. At
// scale 1 in a window the program draws straight into the window's framebuffer where its layout is
// ours, which saves copying every picture once more. Nothing is shown while the window is
// minimized, hidden or, where the display server says so, covered whole by other windows.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <vector>

#include "platform/portable/display/display_backend.h"

struct _XDisplay;

namespace portable {

class SdlWindow;
using WindowsById = std::map<Uint32, SdlWindow*>;

class SdlWindow final : public NativeWindow {
 public:
  SdlWindow(SDL_Window* window, int scale, WindowEvents& events, WindowsById& registry);
  // A window another program owns and shows: the picture keeps `picture`'s size, fitted in.
  SdlWindow(SDL_Window* foreign, ScreenSize picture, WindowEvents& events, WindowsById& registry);
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  int Width() const override { return width; }
  int Height() const override { return height; }
  std::uint32_t* Pixels() override;
  void Changed() override { Present(); }
  void SetVisible(bool visible) override;
  bool CanBeSeen() const override { return shown && !covered; }

  void ToggleFullscreen();
  // The window manager's state of the window may have changed: full screen follows it.
  void FollowWindowManager();
  bool AwaitsWindowManager() const { return managerAnswerDue != 0; }
  // Size, state and exposure, as SDL reports them.
  void Handle(const SDL_WindowEvent& event);
  // Whether other windows cover the whole window; uncovered, it is repainted at once.
  void SetCovered(bool covered);
  WindowEvents& Events() { return events; }
  SDL_Window* Shown() const { return window; }
  // The window on the X server, 0 when it is not on X11.
  unsigned long X11Window() const { return x11Window; }

 private:
  void Present();
  // Whether the picture is fitted into the window, as in full screen.
  void FitPicture(bool fit);
  // Where no window manager could: the whole screen (size, place, on top, the keyboard), or
  // the window's place and size from before.
  void TakeWholeScreen(bool take);
  // The framebuffer, if the program may draw straight into it: scale 1 in a window, and pixels
  // laid out as a Surface's (0x00RRGGBB rows of exactly the client width), writable unlocked.
  SDL_Surface* DirectSurface();
  void DrawPictureInto(SDL_Surface* surface);
  void Resized(int screenWidth, int screenHeight);
  int PixelsPerPoint(const SDL_Surface& surface) const;
  WindowState CurrentState() const;
  void Report(WindowState state);

  SDL_Window* window;
  Uint32 id;
  int scale;
  WindowEvents& events;
  WindowsById& registry;
  int width = 0;  // the client area the program sees
  int height = 0;
  std::vector<std::uint32_t> picture;  // the client area, where it is not the framebuffer
  bool pictureIsLatest = true;         // the last drawing went into `picture`
  std::vector<std::uint32_t> staging;  // the screen's pixels for a framebuffer of another layout
  bool fullscreen = false;
  bool foreign = false;
  _XDisplay* x11 = nullptr;  // the server's connection when the window is on X11
  unsigned long x11Window = 0;
  SDL_Rect windowed{};  // where the window was before it took the screen itself
  bool screenTaken = false;
  // Until then a state the window manager shows is its answer to an earlier request, not its own.
  std::uint64_t managerAnswerDue = 0;
  bool shown = false;
  bool covered = false;
  WindowState reported = WindowState::Restored;
};

}  // namespace portable
