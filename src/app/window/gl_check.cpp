/*
 * Asks the window's own X server which direct-rendering extensions it lists, so the answer comes
 * without creating an OpenGL context.
 */
#include "app/window/gl_check.h"

#include <SDL.h>
// Xlib's macros (None, Bool, ...) stay in this file.
#if HD_HAVE_X11
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#endif

namespace hd {

bool glWouldBeSoftware(SDL_Window* window) {
#if HD_HAVE_X11
  SDL_SysWMinfo info;
  // SDL reads this version to know the struct's layout; unset, the query below can fail.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  int opcode = 0, event = 0, error = 0;
  Display* d = info.info.x11.display;
  // Either extension alone makes this false.
  return !XQueryExtension(d, "DRI3", &opcode, &event, &error) && !XQueryExtension(d, "DRI2", &opcode, &event, &error);
#else
  (void)window;
  return false;
#endif
}

}  // namespace hd
