#include "platform/api/recording_window.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/api/services_host.h"

namespace {

RecordingWindows* current = nullptr;

std::string TestClassName() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::string("Rec.") + test->test_suite_name() + "." + test->name();
}

}  // namespace

MSG NextMessage(HWND window) {
  MSG msg{};
  EXPECT_EQ(GetMessageA(&msg, window, 0, 0), TRUE);
  return msg;
}

#ifdef _WIN32
RecordingWindows::RecordingWindows() : className(TestClassName()) {
  host::UseFreshDisplay();
#else
RecordingWindows::RecordingWindows()
    : display((host::UseFreshDisplay(), host::Headless())), className(TestClassName()) {
#endif
  current = this;
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = Procedure;
  windowClass.cbWndExtra = sizeof(void*);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  windowClass.lpszClassName = className.c_str();
  EXPECT_NE(RegisterClassA(&windowClass), 0);
}

RecordingWindows::~RecordingWindows() {
  // No window outlives its test.
  while (DestroyWindow(FindWindowA(className.c_str(), nullptr))) {
  }
  current = nullptr;
}

HWND RecordingWindows::Create(DWORD style, int x, int y, int width, int height, LPVOID param) {
  return CreateWindowExA(0, className.c_str(), "Recorded", style, x, y, width, height, nullptr,
                         nullptr, nullptr, param);
}

std::vector<UINT> RecordingWindows::Messages() const {
  std::vector<UINT> messages;
  for (const ReceivedMessage& m : received) messages.push_back(m.message);
  return messages;
}

int RecordingWindows::Count(UINT message) const {
  return static_cast<int>(
      std::count_if(received.begin(), received.end(),
                    [&](const ReceivedMessage& m) { return m.message == message; }));
}

LRESULT CALLBACK RecordingWindows::Procedure(HWND window, UINT message, WPARAM wparam,
                                             LPARAM lparam) {
  const ReceivedMessage got{window, message, wparam, lparam};
  current->received.push_back(got);
  if (current->answer) {
    if (const std::optional<LRESULT> result = current->answer(got)) return *result;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}
