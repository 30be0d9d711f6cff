/*
 * Copies an SDL window's X11 or Wayland handles out of SDL's system information.
 */
#include "platform/portable/drivers/sdl/native_handles.h"

#include <SDL_syswm.h>

namespace portable {

NativeHandles HandlesOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL reads the caller's version from this field, so it must be set before the query.
  SDL_VERSION(&info.version);
  NativeHandles handles;
  if (!SDL_GetWindowWMInfo(window, &info)) return handles;
  if (info.subsystem == SDL_SYSWM_X11) {
    handles.x11Display = info.info.x11.display;
    handles.x11Window = info.info.x11.window;
  } else if (info.subsystem == SDL_SYSWM_WAYLAND) {
    handles.waylandDisplay = info.info.wl.display;
    handles.waylandSurface = info.info.wl.surface;
  }
  return handles;
}

const _XEvent* X11EventOf(const SDL_SysWMmsg& message) {
  // The result points into `message` and is valid no longer than it.
  return message.subsystem == SDL_SYSWM_X11 ? &message.msg.x11.event : nullptr;
}

}  // namespace portable
