// The state behind the user-interface services of this process: window classes, windows and
// the message queue. It is made on first use and never destroyed, so windows can still be torn
// down while the program's globals are destroyed.
#pragma once

#include "platform/portable/user/message_queue.h"
#include "platform/portable/user/window_classes.h"
#include "platform/portable/user/window_list.h"

namespace portable {

struct Desktop {
  WindowClasses classes;
  WindowList windows;
  MessageQueue queue;
};

Desktop& TheDesktop();

// The display's window behind a window handle; null for a handle that is not a live window.
NativeWindow* NativeWindowOf(HWND window);

}  // namespace portable
