// A small fixed-capacity table from window-message numbers to the procedures that handle them.
#pragma once

#include "platform/win32.h"

class MessageMap {
 public:
  static constexpr int DEFAULT_NUMBER_MESSAGE_MAPS = 100;

  // Throws a message string if new_max_number_maps is DEFAULT_NUMBER_MESSAGE_MAPS or more.
  explicit MessageMap(int new_max_number_maps);
  virtual ~MessageMap() = default;

  // Stores the handler at the end, replacing any earlier one of the message. 0, or 1 if full.
  int Add(UINT message, WNDPROC handler);
  // Removes the message's entry, keeping the order of the others. 0, or 1 if it had none.
  int Remove(UINT message);
  void ClearSpareSlots();
  // Calls the message's handler, or DefWindowProcA for a message without one.
  LRESULT Dispatch(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

 private:
  UINT messages[DEFAULT_NUMBER_MESSAGE_MAPS]{};
  WNDPROC handlers[DEFAULT_NUMBER_MESSAGE_MAPS]{};
  int maximum;
  int count;
};
