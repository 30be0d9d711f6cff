// Windows of a class of the running test's own, whose procedure writes down every message it
// gets and hands it on to DefWindowProcA unless the test answers it itself.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32.h"

#ifndef _WIN32
#include "platform/portable/drivers/headless/headless_display.h"
#endif

struct ReceivedMessage {
  HWND window;
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};

// The next message for `window` (null: for any window of the thread), expecting one.
MSG NextMessage(HWND window);

class RecordingWindows {
 public:
  // Installs a fresh display where the side needs one and registers the class, of the given
  // class style; a test that makes several classes gives each a `variant` of its own name.
  explicit RecordingWindows(UINT classStyle = 0, const std::string& variant = "");
  ~RecordingWindows();
  RecordingWindows(const RecordingWindows&) = delete;
  RecordingWindows& operator=(const RecordingWindows&) = delete;

  // A top-level window of the class; its outer frame at (x, y) with the given size.
  HWND Create(DWORD style = WS_OVERLAPPEDWINDOW, int x = 100, int y = 50, int width = 327,
              int height = 266, LPVOID param = nullptr);
  std::vector<UINT> Messages() const;
  int Count(UINT message) const;

#ifndef _WIN32
  // Where our layer shows the windows, for the tests of our layer alone.
  portable::HeadlessDisplay& display;
#endif
  const std::string className;
  std::vector<ReceivedMessage> received;
  // Answers a message instead of DefWindowProcA when it returns a result.
  std::function<std::optional<LRESULT>(const ReceivedMessage&)> answer;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
};
