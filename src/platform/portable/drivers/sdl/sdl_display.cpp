#include "platform/portable/drivers/sdl/sdl_display.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "platform/portable/display/key_characters.h"
#include "platform/portable/drivers/presenting/answer_phase.h"
#include "platform/portable/drivers/presenting/integer_scaling.h"
#include "platform/portable/drivers/sdl/desktop_scale.h"
#include "platform/portable/drivers/sdl/native_handles.h"
#include "platform/portable/drivers/sdl/sdl_window.h"
#include "platform/portable/drivers/sdl/windows_without_opengl.h"
#include "platform/portable/drivers/wayland/compositor_wait.h"
#include "platform/portable/drivers/wayland/wayland_probe.h"
#include "platform/portable/drivers/x11/foreign_window.h"
#include "platform/portable/drivers/x11/server_events.h"
#include "platform/portable/posix/display_identity.h"
#include "platform/portable/posix/instance_lock.h"
#include "platform/portable/system/termination_signals.h"

#ifdef __SANITIZE_ADDRESS__
// SDL_Init connects to D-Bus, and libdbus keeps the connection's buffers to the end of the
// process even after SDL_Quit; on Wayland SDL_Init and SDL_Quit alone leave 777 bytes of SDL's
// own behind (a second copy, which opens no window, ends that way). That memory is not ours to
// free.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\nleak:libSDL2-2.0.so\n";
}
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

namespace portable {

namespace {

// How late a signal may be seen where SDL does the waiting.
constexpr int SIGNAL_LATENCY_MS = 100;
// How often the program's timers are served while none of its windows can be seen.
constexpr std::uint64_t UNSEEN_WAKE_MS = 500;
// How long SDL may go without pumping its events on Wayland while nothing came for it (see
// PumpWanted): what it watches besides the compositor's connection, an input method on D-Bus.
constexpr std::uint64_t QUIET_PUMP_MS = 100;

// Windows gives these characters for these keys; all other characters come as text input.
std::optional<unsigned> KeyCharacter(const SDL_Keysym& key, bool ctrlHeld) {
  switch (key.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return CHARACTER_ENTER;
    case SDLK_BACKSPACE:
      return CHARACTER_BACKSPACE;
    case SDLK_TAB:
      return CHARACTER_TAB;
    case SDLK_ESCAPE:
      return CHARACTER_ESCAPE;
    default:
      break;
  }
  if (ctrlHeld && key.sym >= SDLK_a && key.sym <= SDLK_z) {
    return ControlCharacter(static_cast<unsigned>(key.sym));
  }
  return std::nullopt;
}

class SdlDisplay final : public DisplayBackend {
 public:
  SdlDisplay(const SdlDisplayOptions& displayOptions, std::string displayScope, bool withoutOpenGl)
      : options(displayOptions),
        windowGraphics(withoutOpenGl ? SDL_WINDOW_VULKAN : 0),
        scope(std::move(displayScope)) {}
  ~SdlDisplay() override {
    if (options.foreign && x11 != nullptr) x11::TakePendingErrors(x11);
    SDL_Quit();
  }
  SdlDisplay(const SdlDisplay&) = delete;
  SdlDisplay& operator=(const SdlDisplay&) = delete;

  ScreenSize UsableArea() override {
    SDL_Rect area{};
    if (SDL_GetDisplayUsableBounds(0, &area) != 0) return {0, 0};
    return {area.w, area.h};
  }

  std::unique_ptr<NativeWindow> OpenWindow(const std::string& title,
                                           const WindowPlacement& placement,
                                           WindowEvents& events) override {
    if (options.foreign) return OpenForeignWindow(placement, events);
    const RECT& client = placement.client;
    const int width = std::max(1, int{client.right - client.left});
    const int height = std::max(1, int{client.bottom - client.top});
    SDL_Window* window = SDL_CreateWindow(
        title.c_str(), client.left, client.top, width, height,
        SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | windowGraphics);
    if (window == nullptr) {
      const std::string reason = SDL_GetError();
      std::fprintf(stderr, "%s: cannot open the window: %s\n", program_invocation_short_name,
                   reason.empty() ? "the display made none" : reason.c_str());
      *options.windowRefused = true;
      return nullptr;
    }
    SDL_StartTextInput();
    if (const NativeHandles handles = HandlesOf(window); handles.x11Display != nullptr) {
      UseServer(handles.x11Display);
      x11::TellWhenCovered(x11, handles.x11Window);
    } else if (handles.waylandDisplay != nullptr) {
      compositorWait.emplace(handles.waylandDisplay);
    }
    const int windowScale = Scale();
    if (windowScale != 1) PlaceScaled(window, placement, windowScale);
    auto shown = std::make_unique<SdlWindow>(window, windowScale, events, windows);
    if (options.fullscreen) shown->ToggleFullscreen();
    return shown;
  }

  // Drawing into another program's window, no copy stands in the way of another.
  bool ClaimClass(const std::string& className) override {
    if (options.foreign || locks.count(className) > 0) return true;
    std::string problem;
    std::unique_ptr<InstanceLock> lock = InstanceLock::TryAcquire(LockPath(className), problem);
    ReportLockProblem(problem);
    if (lock == nullptr) return false;
    locks[className] = std::move(lock);
    return true;
  }

  void ReleaseClass(const std::string& className) override { locks.erase(className); }

  bool IsClassClaimedElsewhere(const std::string& className) override {
    if (options.foreign || locks.count(className) > 0) return false;
    std::string problem;
    const bool held = InstanceLock::IsHeld(LockPath(className), problem);
    ReportLockProblem(problem);
    return held;
  }

  std::uint64_t NowMs() override { return SDL_GetTicks64(); }

  // On X11 it sleeps on the server connection itself: SDL_WaitEventTimeout pumps SDL's queue
  // twice on every wake, which with a 10 ms timer in Xvfb costs about half as much again.
  void WaitForInput(std::optional<std::uint64_t> timeoutMs) override {
    timeoutMs = WakeLate(timeoutMs);
    const int timeout =
        timeoutMs ? static_cast<int>(std::min<std::uint64_t>(*timeoutMs, INT_MAX)) : -1;
    SendChanges(timeoutMs);
    const Woken woken = serverWait       ? WaitOnServer(timeout)
                        : compositorWait ? WaitOnCompositor(timeout)
                                         : WaitInSdl(timeout);
    if (woken.input && PumpWanted()) {
      SDL_Event event;
      while (SDL_PollEvent(&event)) Handle(event);  // with what the connection brought
      if (serverWait) serverWait->Pumped();         // pumping reads from the server
    }
    if (woken.answerAwaited) FollowAnswerPhase(woken);
    // Until a window manager answers a full-screen request, its state is looked at every wake.
    for (const auto& [id, window] : windows) {
      if (window->AwaitsWindowManager()) window->FollowWindowManager();
    }
    if (options.foreign && x11::ForeignWindowLost()) ForeignWindowGone();
    if (woken.signal && signals.Take()) {
      for (const auto& [id, window] : windows) window->Events().OnCloseRequest();
    }
  }

 private:
  // Before the program waits: in the wait its windows do not change.
  // The program's timer ticks every 10 ms, but a screen shows at most one picture a refresh, and
  // none of a window nothing of which can be seen: so the wait for a tick lasts until the next
  // refresh while a window can be seen, and half a second while none can. The message queue then
  // gives every tick due since, one after another. Input, a close or a signal ends it at once.
  std::optional<std::uint64_t> WakeLate(std::optional<std::uint64_t> timeoutMs) const {
    if (!timeoutMs) return timeoutMs;
    const FramePacer::Clock::time_point now = FramePacer::Clock::now();
    std::optional<std::uint64_t> untilRefresh;
    for (const auto& [id, window] : windows) {
      if (!window->Seen(now)) continue;
      const auto until = std::chrono::ceil<std::chrono::milliseconds>(window->UntilRefresh(now));
      const auto ms = static_cast<std::uint64_t>(std::max<std::int64_t>(0, until.count()));
      untilRefresh = untilRefresh ? std::min(*untilRefresh, ms) : ms;
    }
    return std::max(*timeoutMs, untilRefresh.value_or(UNSEEN_WAKE_MS));
  }

  void SendChanges(std::optional<std::uint64_t> timeoutMs) {
    std::optional<FramePacer::Clock::duration> wait;
    if (timeoutMs) wait = std::chrono::milliseconds(*timeoutMs);
    const FramePacer::Clock::time_point now = FramePacer::Clock::now();
    for (const auto& [id, window] : windows) window->SendIfDue(now, wait);
  }

  // The window as the program's client area: the picture keeps the size the program gave it.
  std::unique_ptr<NativeWindow> OpenForeignWindow(const WindowPlacement& placement,
                                                  WindowEvents& events) {
    ForeignWindow& foreign = *options.foreign;
    std::string problem;
    const std::optional<x11::WindowId> id = x11::FindForeignWindow(foreign.id, problem);
    if (id) x11::TakeErrorsAbout(*id);  // SDL asks about the window at once
    SDL_Window* window =
        id ? SDL_CreateWindowFrom(reinterpret_cast<void*>(static_cast<std::uintptr_t>(*id)))
           : nullptr;
    const NativeHandles handles = window != nullptr ? HandlesOf(window) : NativeHandles{};
    if (window != nullptr && handles.x11Display == nullptr) {
      SDL_DestroyWindow(window);
      window = nullptr;
      problem = "windows of other programs are drawn into on X11 only";
    }
    if (window == nullptr) {
      if (problem.empty()) problem = SDL_GetError();
      std::fprintf(stderr, "%s: cannot draw into the window: %s\n", program_invocation_short_name,
                   problem.c_str());
      *foreign.lost = true;
      return nullptr;
    }
    UseServer(handles.x11Display);
    x11::WatchForeignWindow(x11, handles.x11Window);
    const RECT& client = placement.client;
    return std::make_unique<SdlWindow>(
        window, ScreenSize{client.right - client.left, client.bottom - client.top}, events,
        windows);
  }

  // Said once; the program then ends as when its window is closed, and the exit code says it.
  void ForeignWindowGone() {
    if (*options.foreign->lost) return;
    *options.foreign->lost = true;
    std::fprintf(stderr, "%s: the window drawn into has gone away\n",
                 program_invocation_short_name);
    for (const auto& [id, window] : windows) window->Events().OnCloseRequest();
  }

  // The windows are on this X server: its events come too (see HandleServerEvent), and waits
  // sleep on its connection.
  void UseServer(_XDisplay* display) {
    x11 = display;
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    serverWait.emplace(display);
  }

  std::string LockPath(const std::string& className) const {
    return InstanceLock::PathFor(className, scope);
  }

  // The window `scale` times as big, as far from the screen's centre, scaled, but on the screen
  // where it fits. A window manager puts the frame where the client area was asked for, so the
  // frame is kept below and right of that point.
  static void PlaceScaled(SDL_Window* window, const WindowPlacement& placement, int scale) {
    const RECT& outer = placement.outer;
    const RECT& client = placement.client;
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    const int frameWidth = (outer.right - outer.left) - width;
    const int frameHeight = (outer.bottom - outer.top) - height;
    SDL_Rect area{};
    SDL_GetDisplayUsableBounds(0, &area);
    SDL_SetWindowSize(window, width * scale, height * scale);
    SDL_SetWindowPosition(
        window, ScaledWindowOrigin(client.left, width * scale + frameWidth, area.x, area.w, scale),
        ScaledWindowOrigin(client.top, height * scale + frameHeight, area.y, area.h, scale));
  }

  // The scale windows are shown at, found once.
  // On Wayland sizes are in points: the compositor's output scale is the desktop's scale there.
  int Scale() {
    if (!scale) {
      const bool wayland = std::string(SDL_GetCurrentVideoDriver()) == "wayland";
      scale =
          options.scale.value_or(wayland ? 1 : AutoScale(std::getenv("GDK_SCALE"), DotsPerInch()));
    }
    return *scale;
  }

  // SDL knows it from the monitor's size, where the display server tells it; otherwise the X
  // server's own resolution stands for it.
  std::optional<float> DotsPerInch() const {
    float horizontal = 0;
    if (SDL_GetDisplayDPI(0, nullptr, &horizontal, nullptr) == 0) return horizontal;
    if (x11 == nullptr) return std::nullopt;
    return x11::DotsPerInch(x11);
  }

  // F11, and Alt+Enter as in many Windows programs (where it would give WM_SYSCHAR).
  bool TogglesFullscreen(const SDL_KeyboardEvent& key) const {
    const SDL_Keycode sym = key.keysym.sym;
    return sym == SDLK_F11 || ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && AltHeld());
  }

  // A lock that cannot be used safely is said once; the program runs without it rather than
  // ending silently as if another copy were running.
  void ReportLockProblem(const std::string& problem) {
    if (problem.empty() || lockProblemReported) return;
    lockProblemReported = true;
    std::fprintf(stderr,
                 "%s: not checking for another copy on this display, its lock cannot be used "
                 "safely: %s\n",
                 program_invocation_short_name, problem.c_str());
  }

  // SDL's X11 backend takes a key's release for auto-repeat whenever a press of the same key
  // follows within 2 ms anywhere in its queue. With keys typed faster than the program reads them
  // (Ctrl+C, A, Ctrl+C, A, ...) it drops releases of keys that were let go and keeps Ctrl held:
  // the plain letters would come as Ctrl+letter as well. The modifiers the server sends with
  // every key press are exact, so on X11 those count.
  struct ServerModifiers {
    bool ctrl;
    bool alt;
  };

  SdlWindow* WindowOnServer(x11::WindowId window) const {
    for (const auto& [id, shown] : windows) {
      if (shown->X11Window() == window) return shown;
    }
    return nullptr;
  }

  void HandleServerEvent(const SDL_SysWMmsg& message) {
    const _XEvent* raw = X11EventOf(message);
    if (raw == nullptr || x11 == nullptr) return;
    const x11::ServerEvent event = x11::Read(x11, *raw);
    if (event.keyPress) serverModifiers = ServerModifiers{event.ctrlHeld, event.altHeld};
    if (options.foreign && event.destroyed) x11::MarkForeignWindowLost();
    SdlWindow* window = WindowOnServer(event.window);
    if (window == nullptr) return;
    if (event.coveredWhole) window->SetCovered(*event.coveredWhole);
    if (event.managerStateMayHaveChanged) window->FollowWindowManager();
  }

  bool CtrlHeld(const SDL_Keysym& key) const {
    return serverModifiers ? serverModifiers->ctrl : (key.mod & KMOD_CTRL) != 0;
  }

  // With Alt held Windows gives WM_SYSCHAR, not WM_CHAR. AltGr, which types characters, stays
  // out of it: X11 reports it as another modifier, and elsewhere only the left Alt key counts.
  bool AltHeld() const {
    return serverModifiers ? serverModifiers->alt : (SDL_GetModState() & KMOD_LALT) != 0;
  }

  SdlWindow* WindowFor(Uint32 id) const {
    const auto found = windows.find(id);
    return found == windows.end() ? nullptr : found->second;
  }

  void HandleKey(SdlWindow& window, const SDL_KeyboardEvent& key) const {
    if (TogglesFullscreen(key)) {
      if (key.repeat == 0) window.ToggleFullscreen();  // held down, it toggles once
    } else if (!AltHeld()) {
      if (const auto code = KeyCharacter(key.keysym, CtrlHeld(key.keysym))) {
        window.Events().OnCharacter(*code);
      }
    }
  }

  void Handle(const SDL_Event& event) {
    // Another program's window takes no input: its program ends the show with a signal.
    if (options.foreign && (event.type == SDL_TEXTINPUT || event.type == SDL_KEYDOWN)) return;
    switch (event.type) {
      case SDL_TEXTINPUT:
        if (SdlWindow* window = WindowFor(event.text.windowID); window != nullptr && !AltHeld()) {
          for (unsigned code : AnsiCharacters(event.text.text)) window->Events().OnCharacter(code);
        }
        break;
      case SDL_KEYDOWN:
        if (SdlWindow* window = WindowFor(event.key.windowID)) HandleKey(*window, event.key);
        break;
      case SDL_SYSWMEVENT:
        HandleServerEvent(*event.syswm.msg);
        break;
      case SDL_WINDOWEVENT:
        if (SdlWindow* window = WindowFor(event.window.windowID)) window->Handle(event.window);
        break;
      default:
        break;
    }
  }

  // What ended a wait: input to pump, a signal that may have come. On Wayland also whether a
  // window waited for the compositor's answer, whether the wait first slept without watching
  // the connection (AnswerPhase), and when the connection woke it.
  struct Woken {
    bool input;
    bool signal;
    bool answerAwaited = false;
    bool quietFirst = false;
    FramePacer::Clock::time_point at{};
  };

  // Sleeps on the X server's connection and the signal pipe, unless SDL holds events already.
  Woken WaitOnServer(int timeout) {
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return {true, false};
    const x11::ServerWait::Woken woken = serverWait->Wait(timeout, signals.Descriptor());
    return {woken.input, woken.other};
  }

  Woken WaitOnCompositor(int timeout) {
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return {true, false};
    Woken woken{false, false, AnswerAwaited()};
    const FramePacer::Clock::time_point now = FramePacer::Clock::now();
    if (const auto quiet = woken.answerAwaited ? answerPhase.QuietUntil(now) : std::nullopt) {
      // Nothing can be sent before the answer: the ticks due meanwhile wait for it too.
      const auto ms = std::chrono::ceil<std::chrono::milliseconds>(*quiet - now).count();
      woken.quietFirst = true;
      if (compositorWait->SleepApart(static_cast<int>(ms), signals.Descriptor())) {
        return {false, true, true, true};
      }
      timeout = 0;  // what came meanwhile, without sleeping again
    }
    const wayland::CompositorWait::Woken came = compositorWait->Wait(timeout, signals.Descriptor());
    woken.input = came.input;
    woken.signal = came.other;
    woken.at = FramePacer::Clock::now();
    return woken;
  }

  bool AnswerAwaited() {
    const FramePacer::Clock::time_point now = FramePacer::Clock::now();
    bool awaited = false;
    for (const auto& [id, window] : windows) {
      if (!window->AwaitsAnswer(now)) continue;
      awaited = true;
      answerPhase.SetRefreshInterval(window->RefreshInterval());
    }
    return awaited;
  }

  // Whether SDL is to pump its events after a wake for input. On Wayland what came is dispatched
  // first: the compositor's answers to our pictures, and SDL's frame callback, which it asks
  // beside ours, come with every refresh, and SDL's pumping would poll twice (once for its
  // decorations library) and flush its requests apart from our next picture. So it pumps where
  // the dispatch gave it events, a key is held (it repeats keys as it pumps), the connection
  // failed (it says so with SDL_QUIT), or it has not pumped for QUIET_PUMP_MS.
  bool PumpWanted() {
    if (!compositorWait) return true;
    const bool dispatched = compositorWait->Dispatch();
    const std::uint64_t now = SDL_GetTicks64();
    if (dispatched && !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) && !KeyHeld() &&
        now - lastPumpMs < QUIET_PUMP_MS) {
      return false;
    }
    lastPumpMs = now;
    return true;
  }

  static bool KeyHeld() {
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    return std::any_of(keys, keys + count, [](Uint8 down) { return down != 0; });
  }

  // Once SDL has dispatched what came: whether the answer was in.
  void FollowAnswerPhase(const Woken& woken) {
    if (woken.signal && !woken.input) return;
    const bool answered = !AnswerAwaited();
    if (woken.quietFirst) {
      if (answered) {
        answerPhase.InAtQuietEnd();
      } else {
        answerPhase.NotInAtQuietEnd();
      }
    } else if (answered && woken.input) {
      answerPhase.CameAt(woken.at);
    }
  }

  // SDL's own wait does not wake for our signal pipe, so it waits a little at a time.
  static Woken WaitInSdl(int timeout) {
    const int step = timeout < 0 ? SIGNAL_LATENCY_MS : std::min(timeout, SIGNAL_LATENCY_MS);
    return {SDL_WaitEventTimeout(nullptr, step) != 0, true};
  }

  SdlDisplayOptions options;
  Uint32 windowGraphics;     // SDL_WINDOW_VULKAN: our buffers show the picture, see OpenSdlDisplay
  std::optional<int> scale;  // once a window has been opened
  TerminationSignals signals;
  _XDisplay* x11 = nullptr;  // the X server's connection, when the windows are on X11
  std::optional<x11::ServerWait> serverWait;              // on it
  std::optional<wayland::CompositorWait> compositorWait;  // on Wayland
  AnswerPhase answerPhase;                                // of the compositor's answers
  std::uint64_t lastPumpMs = 0;                           // SDL's last pumping, on Wayland
  std::optional<ServerModifiers> serverModifiers;  // with the last key press, from the X server
  std::string scope;  // which display: running copies on other displays do not count
  WindowsById windows;
  std::map<std::string, std::unique_ptr<InstanceLock>> locks;
  bool lockProblemReported = false;
};

// The session's own display servers, unless the user names the drivers in SDL_VIDEODRIVER: SDL
// would otherwise fall back to an offscreen driver and run on without a visible window. Returns
// what it will try to connect to, for the error message, or nothing if there is no session.
std::optional<std::string> ChooseDrivers() {
  if (const char* chosen = std::getenv("SDL_VIDEODRIVER")) {
    return std::string("SDL_VIDEODRIVER=") + chosen;
  }
  std::string drivers;
  std::string servers;
  for (const auto& [driver, variable] :
       {std::pair{"x11", "DISPLAY"}, {"wayland", "WAYLAND_DISPLAY"}}) {
    const char* server = std::getenv(variable);
    if (server == nullptr || server[0] == '\0') continue;
    drivers += (drivers.empty() ? "" : ",") + std::string(driver);
    servers += (servers.empty() ? "" : " or ") + std::string(variable) + "=" + server;
  }
  if (drivers.empty()) return std::nullopt;
  SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  return servers;
}

}  // namespace

std::unique_ptr<DisplayBackend> OpenSdlDisplay(const SdlDisplayOptions& options,
                                               std::string& error) {
  const std::optional<std::string> servers = ChooseDrivers();
  if (!servers) {
    error = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return nullptr;
  }
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");  // closing is the window's business
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");          // ours wake the wait without a race
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");  // a framebuffer enlarged stays sharp
  const WaylandProbe wayland = ProbeWayland(SDL_GetHint(SDL_HINT_VIDEODRIVER));
  if (wayland.problem) {
    error = *wayland.problem;
    return nullptr;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = "cannot connect to " + *servers + " (" + SDL_GetError() + ")";
    return nullptr;
  }
  const std::string driver = SDL_GetCurrentVideoDriver();
  if (driver == "x11") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Where our wl_shm presenter shows the picture, no window needs OpenGL.
  const bool withoutOpenGl =
      driver == "wayland" && wayland.sharedMemory && OfferWindowsWithoutOpenGl();
  return std::make_unique<SdlDisplay>(options, DisplayIdentity(driver), withoutOpenGl);
}

}  // namespace portable
