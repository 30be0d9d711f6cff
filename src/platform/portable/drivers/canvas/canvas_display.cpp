// Windows in a web page, through Emscripten.
//
// Supports: one window at a time, its client area the page's canvas #picture of the client size
// (how large the page shows it is the page's business), its title as the page's title; the
// page's key presses as characters the way Windows gives them (text, Enter, Backspace, Tab,
// Escape and Ctrl+letter; none while the left Alt key is held, where Windows gives system
// characters, and none with the Meta key, which belongs to the browser's own shortcuts); a click
// or tap on the picture as the space bar's character; the page's viewport as the usable area;
// a clock the page can hold (canvas_display.js); waiting for input or a timeout by giving the
// page back its event loop (ASYNCIFY), so that the page stays responsive while the program
// blocks in its message loop. While the page is seen, a wait with a timeout lasts until the
// middle of the display's frame in which it is over: the message loop then delivers every tick
// due since, and the latest picture is drawn once, as the program goes back to waiting, at most
// once a frame. Nothing is drawn while the page is hidden.
// Does not support: more than one window, closing the window (closing the page ends it),
// resizing, minimizing.
//
// Each page is its own display: window classes are claimed within the page only, so another tab
// runs a copy of its own, as a copy on another X display does.
#include "platform/portable/drivers/canvas/canvas_display.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/portable/display/key_characters.h"

// The page's side, in canvas_display.js.
extern "C" {
int CanvasViewportWidth();
int CanvasViewportHeight();
void CanvasSetUp(const char* title, int width, int height);
void CanvasDraw(const void* rgba, int width, int height);
double CanvasNow();
void CanvasSleep(double timeoutMs);
void CanvasWake();
void CanvasLetHeldShowStep();
}

namespace portable {

namespace {

constexpr const char* PICTURE = "#picture";
// A tap or a click has no key of its own: it gives the space bar's character.
constexpr unsigned TAP_CHARACTER = ' ';

// The character Windows gives for a key press, from the browser's name of the key.
std::optional<unsigned> KeyCharacter(const EmscriptenKeyboardEvent& event) {
  const std::string_view key = event.key;
  if (key == "Enter") return CHARACTER_ENTER;
  if (key == "Backspace") return CHARACTER_BACKSPACE;
  if (key == "Tab") return CHARACTER_TAB;
  if (key == "Escape") return CHARACTER_ESCAPE;
  // Every other key with a name of more than one character (arrows, F1, Shift, Dead, ...) gives
  // nothing.
  const std::vector<unsigned> text = AnsiCharacters(event.key);
  if (text.size() != 1) return std::nullopt;
  const unsigned code = text[0];
  const bool letter = (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z');
  if (event.ctrlKey && letter) return ControlCharacter(code);
  return code;
}

// An RGBA pixel as the canvas takes it, in memory order red, green, blue, alpha.
std::uint32_t CanvasPixel(std::uint32_t rgb) {
  return 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

bool PageHidden() {
  EmscriptenVisibilityChangeEvent status{};
  return emscripten_get_visibility_status(&status) == EMSCRIPTEN_RESULT_SUCCESS && status.hidden;
}

class CanvasWindow final : public NativeWindow {
 public:
  // While it exists, `openWindow` points at it: the display's input goes to it.
  CanvasWindow(const std::string& title, const WindowPlacement& placement,
               WindowEvents& windowEvents, CanvasWindow*& openWindow)
      : events(windowEvents),
        open(openWindow),
        width(std::max(0, int{placement.client.right - placement.client.left})),
        height(std::max(0, int{placement.client.bottom - placement.client.top})),
        pixels(static_cast<std::size_t>(width) * height, 0),
        shown(pixels.size(), CanvasPixel(0)) {
    CanvasSetUp(title.c_str(), width, height);
    open = this;
  }
  ~CanvasWindow() override { open = nullptr; }
  CanvasWindow(const CanvasWindow&) = delete;
  CanvasWindow& operator=(const CanvasWindow&) = delete;

  int Width() const override { return width; }
  int Height() const override { return height; }
  std::uint32_t* Storage() override { return pixels.data(); }
  // The latest picture is drawn when the program next waits (DrawIfChanged).
  void Changed(const RECT&) override { changed = true; }
  void SetVisible(bool visible) override {
    shownByProgram = visible;
    if (visible) Changed(RECT{0, 0, width, height});
  }
  bool CanBeSeen() const override { return shownByProgram && !pageHidden; }

  // While the page is hidden nothing is drawn, as in a minimized window; the canvas keeps the
  // last picture, and a held show takes one step so that the picture of its latest step is seen.
  void SetPageHidden(bool hidden) {
    const bool returned = pageHidden && !hidden;
    pageHidden = hidden;
    if (returned) CanvasLetHeldShowStep();
  }

  // Draws the picture if it changed since it was last drawn, unless the page is hidden.
  void DrawIfChanged() {
    if (!changed || pageHidden) return;
    changed = false;
    ShowInto(shown.data(), CanvasPixel);
    CanvasDraw(shown.data(), width, height);
  }

  WindowEvents& Events() { return events; }

 private:
  WindowEvents& events;
  CanvasWindow*& open;
  int width;
  int height;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, as the window's device context draws them
  std::vector<std::uint32_t> shown;   // the same pixels as the canvas takes them
  bool changed = false;               // since the picture was last drawn
  bool shownByProgram = false;        // drawing into a hidden window does nothing
  bool pageHidden = PageHidden();
};

class CanvasDisplay final : public DisplayBackend {
 public:
  CanvasDisplay() {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, OnKeyDown);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, OnKeyUp);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, OnBlur);
    emscripten_set_click_callback(PICTURE, this, false, OnPictureClick);
    emscripten_set_visibilitychange_callback(this, false, OnVisibilityChange);
  }
  ~CanvasDisplay() override {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
    emscripten_set_click_callback(PICTURE, nullptr, false, nullptr);
    emscripten_set_visibilitychange_callback(nullptr, false, nullptr);
  }
  CanvasDisplay(const CanvasDisplay&) = delete;
  CanvasDisplay& operator=(const CanvasDisplay&) = delete;

  ScreenSize UsableArea() override { return {CanvasViewportWidth(), CanvasViewportHeight()}; }

  std::unique_ptr<NativeWindow> OpenWindow(const std::string& title,
                                           const WindowPlacement& placement,
                                           WindowEvents& events) override {
    if (window != nullptr) return nullptr;
    return std::make_unique<CanvasWindow>(title, placement, events, window);
  }

  bool ClaimClass(const std::string&) override { return true; }
  void ReleaseClass(const std::string&) override {}
  bool IsClassClaimedElsewhere(const std::string&) override { return false; }

  std::uint64_t NowMs() override { return static_cast<std::uint64_t>(CanvasNow()); }

  // Everything due is done when the message loop waits: the picture is drawn then.
  void WaitForInput(std::optional<std::uint64_t> timeoutMs) override {
    if (window != nullptr) window->DrawIfChanged();
    CanvasSleep(timeoutMs ? static_cast<double>(*timeoutMs) : -1.0);
  }

 private:
  static CanvasDisplay& Of(void* display) { return *static_cast<CanvasDisplay*>(display); }

  // A character is posted to the window and the message loop woken; a held show takes one step,
  // so that the next picture is seen as soon as it is saved.
  void Post(unsigned code) {
    window->Events().OnCharacter(code);
    CanvasLetHeldShowStep();
    CanvasWake();
  }

  // A key the program takes is kept from the browser (Tab would move the focus, Backspace or
  // space scroll the page).
  static EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* event, void* data) {
    CanvasDisplay& display = Of(data);
    if (std::strcmp(event->code, "AltLeft") == 0) display.leftAltHeld = true;
    if (display.window == nullptr || display.leftAltHeld || event->metaKey) return EM_FALSE;
    const std::optional<unsigned> code = KeyCharacter(*event);
    if (!code) return EM_FALSE;
    display.Post(*code);
    return EM_TRUE;
  }

  static EM_BOOL OnKeyUp(int, const EmscriptenKeyboardEvent* event, void* data) {
    if (std::strcmp(event->code, "AltLeft") == 0) Of(data).leftAltHeld = false;
    return EM_FALSE;
  }

  // A key let go while the page had no focus is never reported.
  static EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void* data) {
    Of(data).leftAltHeld = false;
    return EM_FALSE;
  }

  static EM_BOOL OnPictureClick(int, const EmscriptenMouseEvent* event, void* data) {
    CanvasDisplay& display = Of(data);
    if (display.window == nullptr || event->button != 0) return EM_FALSE;
    display.Post(TAP_CHARACTER);
    return EM_TRUE;
  }

  static EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent* event, void* data) {
    CanvasDisplay& display = Of(data);
    if (display.window != nullptr) display.window->SetPageHidden(event->hidden);
    CanvasWake();
    return EM_FALSE;
  }

  CanvasWindow* window = nullptr;
  bool leftAltHeld = false;
};

}  // namespace

std::unique_ptr<DisplayBackend> OpenCanvasDisplay() { return std::make_unique<CanvasDisplay>(); }

}  // namespace portable
