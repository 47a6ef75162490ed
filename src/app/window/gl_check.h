#pragma once
// Whether OpenGL in this window would be drawn by a software rasterizer.
struct SDL_Window;

namespace hd {
// True on an X display without direct rendering (a virtual or remote one):
// there OpenGL costs about 90 MB and a dozen threads for what SDL's own
// software renderer draws with none of that. False when it cannot tell.
bool glWouldBeSoftware(SDL_Window* window);
}  // namespace hd
