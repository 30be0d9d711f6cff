/*
 * Keeps messages and handlers as two parallel arrays whose first count slots are in use, in order
 * of adding. Add, Remove and Dispatch all search or shift that range, and the slots after it are
 * kept zeroed.
 */
#include "window/message_map.h"

MessageMap::MessageMap(int new_max_number_maps) {
  if (new_max_number_maps >= DEFAULT_NUMBER_MESSAGE_MAPS) {
    throw "MessageMap::MessageMap(int new_max_number_maps): new_max_number_maps >= "
          "DEFAULT_NUMBER_MESSAGE_MAPS";
  }
  maximum = new_max_number_maps;
  count = 0;
  ClearSpareSlots();
}

int MessageMap::Add(UINT message, WNDPROC handler) {
  // Removing first frees a slot, so a handler can be replaced even in a full table; the new entry
  // moves to the end.
  Remove(message);
  if (count >= maximum) return 1;
  messages[count] = message;
  handlers[count] = handler;
  ++count;
  return 0;
}

int MessageMap::Remove(UINT message) {
  if (count <= 0) return 1;
  int found = 0;
  while (found < count && messages[found] != message) ++found;
  if (found == count) return 1;
  // Closes the gap: removing slot 0 of 3 moves 1 to 0 and 2 to 1.
  for (int i = found; i + 1 < count; ++i) {
    messages[i] = messages[i + 1];
    handlers[i] = handlers[i + 1];
  }
  --count;
  ClearSpareSlots();
  return 0;
}

void MessageMap::ClearSpareSlots() {
  for (int i = count; i < maximum; ++i) {
    messages[i] = 0;
    handlers[i] = nullptr;
  }
}

LRESULT MessageMap::Dispatch(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  for (int i = 0; i < count; ++i) {
    if (messages[i] == message) return handlers[i](window, message, wparam, lparam);
  }
  return DefWindowProcA(window, message, wparam, lparam);
}
