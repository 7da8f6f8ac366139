#pragma once

#include <SDL.h>

#include <string>

#include "platform/sdl/sdl_handles.h"

namespace rp {

// Shows a design frame letterboxed in a window through the window's own
// framebuffer (shared memory on X11), with no GL and no renderer: the
// cheap way when the only OpenGL there is runs on the CPU anyway.
class WindowFramebuffer {
 public:
  explicit WindowFramebuffer(SDL_Window* window) : window_(window) {}
  // `frame` is ARGB8888. False with *error set when the window has no
  // framebuffer or the copy fails.
  bool present(SDL_Surface& frame, std::string* error);

 private:
  SDL_Surface* target(SDL_Surface& out);

  SDL_Window* window_;
  // The window's pixels seen as ARGB8888 when they are laid out so
  // (XRGB8888 differs only in the unused byte); else a scaled copy that is
  // converted on the way out.
  SurfacePtr view_;
  void* view_of_ = nullptr;
};

}  // namespace rp
