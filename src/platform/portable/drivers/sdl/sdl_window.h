// A window of the SDL display. Included by sdl_display.cpp only.
//
// Its client area is a picture of the window's logical size, the size the program sees; it is
// shown with every pixel as a scale x scale block, or, in full screen, at the largest whole scale
// that fits the screen, centred on black. Full screen is one state whoever asks for it: F11 here,
// or the window manager (its menu, a key of its own); leaving it from either side leaves it. With
// no window manager on X11 the window takes the whole screen itself. A window of another program
// (a screensaver daemon's, the root window) always shows the picture so, fitted to its size. On a
// HiDPI output whose framebuffer is in pixels, the blocks are drawn that many pixels bigger. At
// scale 1 in a window the program draws straight into the window's framebuffer where its layout is
// ours, which saves copying every picture once more. Nothing is shown while the window is
// minimized, hidden or, where the display server says so, covered whole by other windows.
//
// What the program draws is sent when the display's wait says so (SendIfDue), at most once per
// refresh and only the rectangle that changed, between the program's drawing steps: the screen
// always shows one whole picture. It goes through one presenter, chosen when the window is made:
// on X11 shared memory of our own without waiting for the server (X11WindowPresenter), into
// another program's window too; elsewhere, and where that cannot be used, SDL's window
// framebuffer (FramebufferPresenter).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/portable/display/display_backend.h"
#include "platform/portable/drivers/presenting/frame_pacer.h"
#include "platform/portable/drivers/presenting/integer_scaling.h"
#include "platform/portable/drivers/presenting/presenter.h"
#include "platform/portable/drivers/presenting/screen_box.h"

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
  std::uint32_t* Storage() override;
  void Changed(const RECT& area) override;
  void SetVisible(bool visible) override;
  bool CanBeSeen() const override { return shown && !covered; }
  // Whether anything of the window can be seen at `now`: as CanBeSeen(), and the compositor still
  // asks for pictures.
  bool Seen(FramePacer::Clock::time_point now) const {
    return CanBeSeen() && presenter->Shown(now);
  }
  // Whether the window is seen and its last picture waits for the compositor's answer.
  bool AwaitsAnswer(FramePacer::Clock::time_point now) const {
    return Seen(now) && presenter->AwaitsAnswer();
  }
  FramePacer::Clock::duration RefreshInterval() const { return pacer.Interval(); }
  // How long until the screen's next refresh that has not had its picture.
  FramePacer::Clock::duration UntilRefresh(FramePacer::Clock::time_point now) const {
    return pacer.UntilNextRefresh(now);
  }

  // Sends what changed if it is time: `now`, before a wait of `wait` (none: until input).
  void SendIfDue(FramePacer::Clock::time_point now,
                 std::optional<FramePacer::Clock::duration> wait);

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
  // What both kinds of window set up once the picture's size is known.
  void Attach();
  // The whole window is to be drawn again.
  void ChangedAll();
  // Whether the picture is fitted into the window, as in full screen.
  void FitPicture(bool fit);
  // Where no window manager could: the whole screen (size, place, on top, the keyboard), or
  // the window's place and size from before.
  void TakeWholeScreen(bool take);
  // Our own presenter where the display server has one, else SDL's framebuffer.
  std::unique_ptr<Presenter> ChoosePresenter();
  // Whether `area` went out; not while the server still reads both buffers.
  bool Send(const ScreenBox& area);
  // Where the program may draw straight: a buffer of the presenter that the server is not
  // reading; null where the picture has to be drawn into the screen's pixels apart.
  std::uint32_t* DirectPixels();
  // Copies what was drawn straight into a direct target into `picture`.
  void KeepLatestInPicture();
  ScaledPlacement Placement() const;
  void RefreshRateChanged();
  void Resized(int screenWidth, int screenHeight);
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
  bool pictureIsLatest = true;         // the last drawing went into `picture`, not a direct target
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
  int screenWidth = 0;  // the client area on the screen, in the framebuffer's pixels once sent
  int screenHeight = 0;
  ScreenBox changed;           // of the picture, since it was last sent
  bool aroundChanged = false;  // and the screen around it
  FramePacer pacer{DEFAULT_REFRESH_RATE};
  std::unique_ptr<Presenter> presenter;
};

}  // namespace portable
