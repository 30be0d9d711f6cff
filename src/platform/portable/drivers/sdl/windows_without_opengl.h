// SDL 2 makes every Wayland window an OpenGL window unless it is a Vulkan one: it loads EGL and
// the Mesa driver behind it (with its LLVM, which stays in the process for good) before a single
// pixel is drawn, although our wl_shm buffers need none of it. A Vulkan window needs only a
// Vulkan loader that names the two surface extensions; SDL asks it nothing more unless the
// program asks for a Vulkan surface, which ours never does. So the program offers SDL a loader
// of its own that names those two and does nothing else, and its Wayland windows are made as
// Vulkan windows: a plain wl_surface with SDL's toplevel, decorations and input, and no graphics
// library at all.
//
// Does not support: a Vulkan surface, instance or device of any kind; windows that SDL's own
// renderer is to draw (SDL would remake them as OpenGL windows): they are made without this.
#pragma once

namespace portable {

// Lets SDL make windows without OpenGL from now on, until SDL_Quit: those made with
// SDL_WINDOW_VULKAN. False where SDL cannot use our loader (a build of SDL without Vulkan).
bool OfferWindowsWithoutOpenGl();

}  // namespace portable
