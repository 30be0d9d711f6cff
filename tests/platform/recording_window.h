// Windows of a class of the running test's own, whose procedure writes down every message it
// gets and hands it on to DefWindowProcA unless the test answers it itself.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/portable/headless/headless_display.h"
#include "platform/win32.h"

struct ReceivedMessage {
  HWND window;
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};

class RecordingWindows {
 public:
  // Installs a fresh headless display and registers the class.
  RecordingWindows();
  ~RecordingWindows();
  RecordingWindows(const RecordingWindows&) = delete;
  RecordingWindows& operator=(const RecordingWindows&) = delete;

  // A top-level window of the class; its outer frame at (x, y) with the given size.
  HWND Create(DWORD style = WS_OVERLAPPEDWINDOW, int x = 100, int y = 50, int width = 327,
              int height = 266, LPVOID param = nullptr);
  std::vector<UINT> Messages() const;
  int Count(UINT message) const;

  portable::HeadlessDisplay& display;
  const std::string className;
  std::vector<ReceivedMessage> received;
  // Answers a message instead of DefWindowProcA when it returns a result.
  std::function<std::optional<LRESULT>(const ReceivedMessage&)> answer;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
};
