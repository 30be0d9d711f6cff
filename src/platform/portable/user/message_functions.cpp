// The message loop's services: fetching, dispatching and posting messages, and timers.
#include <optional>

#include "platform/portable/user/desktop.h"
#include "platform/portable/user/user.h"

using portable::Desktop;
using portable::Display;
using portable::MessageFilter;
using portable::TheDesktop;
using portable::Window;

namespace {

// Windows' shortest timer period; shorter requests get this one.
constexpr UINT SHORTEST_TIMER_PERIOD = 10;

// A window that waits for WM_PAINT: WM_PAINT comes after posted messages and before WM_TIMER.
std::optional<MSG> TakePaint(const Desktop& desktop, const MessageFilter& filter) {
  for (const auto& window : desktop.windows.All()) {
    if (window->visible && window->needsPaint && filter.Matches(window->handle, WM_PAINT)) {
      MSG message{};
      message.hwnd = window->handle;
      message.message = WM_PAINT;
      message.time = static_cast<DWORD>(Display().NowMs());
      return message;
    }
  }
  return std::nullopt;
}

std::optional<MSG> TakeNext(Desktop& desktop, const MessageFilter& filter) {
  if (auto posted = desktop.queue.TakePosted(filter)) return posted;
  if (auto paint = TakePaint(desktop, filter)) return paint;
  return desktop.queue.TakeDueTimer(filter, Display().NowMs());
}

}  // namespace

// Waits without using the processor: the display wakes it when input arrives or the next timer
// of the window is due. Returns -1 for a window that is not (or no longer) there.
BOOL WINAPI GetMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax) {
  Desktop& desktop = TheDesktop();
  const MessageFilter filter{window, filterMin, filterMax};
  while (msg != nullptr && (window == nullptr || desktop.windows.Find(window) != nullptr)) {
    if (const std::optional<MSG> next = TakeNext(desktop, filter)) {
      *msg = *next;
      return msg->message == WM_QUIT ? FALSE : TRUE;
    }
    Display().WaitForInput(desktop.queue.TimeToNextTimer(filter, Display().NowMs()));
  }
  return -1;
}

// The displays report characters as WM_CHAR themselves, so there is no key message to translate.
BOOL WINAPI TranslateMessage(const MSG*) { return FALSE; }

LRESULT WINAPI DispatchMessageA(const MSG* msg) {
  if (msg == nullptr) return 0;
  if (msg->message == WM_TIMER && msg->lParam != 0) {
    reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
    return 0;
  }
  Window* target = TheDesktop().windows.Find(msg->hwnd);
  return target == nullptr ? 0 : target->Send(msg->message, msg->wParam, msg->lParam);
}

BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (window != nullptr && TheDesktop().windows.Find(window) == nullptr) return FALSE;
  MSG posted{};
  posted.hwnd = window;
  posted.message = message;
  posted.wParam = wparam;
  posted.lParam = lparam;
  posted.time = static_cast<DWORD>(Display().NowMs());
  TheDesktop().queue.Post(posted);
  return TRUE;
}

// Window timers only. As documented for a window timer, the result is non-zero on success: the
// identifier itself, or 1 for identifier 0.
UINT_PTR WINAPI SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC callback) {
  if (TheDesktop().windows.Find(window) == nullptr) return 0;
  const UINT period = elapse < SHORTEST_TIMER_PERIOD ? SHORTEST_TIMER_PERIOD : elapse;
  TheDesktop().queue.SetTimer(window, id, period, callback, Display().NowMs());
  return id != 0 ? id : 1;
}

BOOL WINAPI KillTimer(HWND window, UINT_PTR id) {
  return TheDesktop().queue.KillTimer(window, id) ? TRUE : FALSE;
}
