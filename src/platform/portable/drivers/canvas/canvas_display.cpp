// Windows in a web page, through Emscripten.
//
// Supports: one window at a time, shown as the page's frame element at its screen position in the
// desktop area of the page, its title in the frame and as the page's title, its client area a
// canvas of the client size drawn with putImageData; the page's key presses as characters the way
// Windows gives them (text, Enter, Backspace, Tab, Escape and Ctrl+letter; none while the left Alt
// key is held, where Windows gives system characters, and none with the Meta key, which belongs to
// the browser's own shortcuts); the frame's close control as a close request; the desktop area as
// the usable area; waiting for input or a timeout by giving the page back its event loop
// (ASYNCIFY), so that the page stays responsive while the program blocks in its message loop.
// Does not support: more than one window, the mouse inside the client area, resizing.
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
int CanvasDesktopWidth();
int CanvasDesktopHeight();
void CanvasPlaceFrame(const char* title, int left, int top, int width, int height, int clientLeft,
                      int clientTop, int clientWidth, int clientHeight);
void CanvasSetFrameVisible(int visible);
void CanvasDraw(const void* rgba, int width, int height);
void CanvasSleep(double timeoutMs);
void CanvasWake();
}

namespace portable {

namespace {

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
    const RECT& outer = placement.outer;
    const RECT& client = placement.client;
    CanvasPlaceFrame(title.c_str(), outer.left, outer.top, outer.right - outer.left,
                     outer.bottom - outer.top, client.left - outer.left, client.top - outer.top,
                     width, height);
    open = this;
  }
  ~CanvasWindow() override {
    open = nullptr;
    CanvasSetFrameVisible(false);
  }
  CanvasWindow(const CanvasWindow&) = delete;
  CanvasWindow& operator=(const CanvasWindow&) = delete;

  int Width() const override { return width; }
  int Height() const override { return height; }
  std::uint32_t* Pixels() override { return pixels.data(); }
  void Changed(const RECT&) override {
    for (std::size_t i = 0; i < pixels.size(); ++i) shown[i] = CanvasPixel(pixels[i]);
    CanvasDraw(shown.data(), width, height);
  }
  void SetVisible(bool visible) override {
    frameVisible = visible;
    CanvasSetFrameVisible(visible);
    if (visible) CanvasDraw(shown.data(), width, height);
  }
  bool CanBeSeen() const override { return frameVisible; }

  WindowEvents& Events() { return events; }

 private:
  WindowEvents& events;
  CanvasWindow*& open;
  int width;
  int height;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, as the window's device context draws them
  std::vector<std::uint32_t> shown;   // the same pixels as the canvas takes them
  bool frameVisible = false;          // drawing into a hidden window does nothing
};

class CanvasDisplay final : public DisplayBackend {
 public:
  CanvasDisplay() {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, OnKeyDown);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, OnKeyUp);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, OnBlur);
    emscripten_set_click_callback("#window-close", this, false, OnCloseClick);
  }
  ~CanvasDisplay() override {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
    emscripten_set_click_callback("#window-close", nullptr, false, nullptr);
  }
  CanvasDisplay(const CanvasDisplay&) = delete;
  CanvasDisplay& operator=(const CanvasDisplay&) = delete;

  ScreenSize UsableArea() override { return {CanvasDesktopWidth(), CanvasDesktopHeight()}; }

  std::unique_ptr<NativeWindow> OpenWindow(const std::string& title,
                                           const WindowPlacement& placement,
                                           WindowEvents& events) override {
    if (window != nullptr) return nullptr;
    return std::make_unique<CanvasWindow>(title, placement, events, window);
  }

  bool ClaimClass(const std::string&) override { return true; }
  void ReleaseClass(const std::string&) override {}
  bool IsClassClaimedElsewhere(const std::string&) override { return false; }

  std::uint64_t NowMs() override { return static_cast<std::uint64_t>(emscripten_get_now()); }

  void WaitForInput(std::optional<std::uint64_t> timeoutMs) override {
    CanvasSleep(timeoutMs ? static_cast<double>(*timeoutMs) : -1.0);
  }

 private:
  static CanvasDisplay& Of(void* display) { return *static_cast<CanvasDisplay*>(display); }

  // Characters are posted to the window and the message loop woken; a key the program takes is
  // kept from the browser (Tab would move the focus, Backspace or space scroll the page).
  static EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* event, void* data) {
    CanvasDisplay& display = Of(data);
    if (std::strcmp(event->code, "AltLeft") == 0) display.leftAltHeld = true;
    if (display.window == nullptr || display.leftAltHeld || event->metaKey) return EM_FALSE;
    const std::optional<unsigned> code = KeyCharacter(*event);
    if (!code) return EM_FALSE;
    display.window->Events().OnCharacter(*code);
    CanvasWake();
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

  static EM_BOOL OnCloseClick(int, const EmscriptenMouseEvent*, void* data) {
    CanvasDisplay& display = Of(data);
    if (display.window == nullptr) return EM_FALSE;
    display.window->Events().OnCloseRequest();
    CanvasWake();
    return EM_TRUE;
  }

  CanvasWindow* window = nullptr;
  bool leftAltHeld = false;
};

}  // namespace

std::unique_ptr<DisplayBackend> OpenCanvasDisplay() { return std::make_unique<CanvasDisplay>(); }

}  // namespace portable
