/*
 * Registers an SDL event watch for as long as the object lives and turns the events that spoil a
 * shown picture into two atomic flags, which stay set until the take functions clear them.
 */
#include "platform/sdl/picture_watch.h"

namespace rp {

PictureWatch::PictureWatch(Uint32 window_id) : window_id_(window_id) {
  SDL_AddEventWatch(&PictureWatch::on_event, this);
}

// SDL removes a watch only when both the callback and the user data match those added, so this
// must mirror the constructor.
PictureWatch::~PictureWatch() { SDL_DelEventWatch(&PictureWatch::on_event, this); }

int PictureWatch::on_event(void* self, SDL_Event* event) {
  static_cast<PictureWatch*>(self)->note(*event);
  return 0;
}

void PictureWatch::note(const SDL_Event& event) {
  switch (event.type) {
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      // Lost textures spoil the window's picture as well, so both flags are set.
      targets_lost_ = true;
      picture_lost_ = true;
      return;
    case SDL_WINDOWEVENT:
      if (event.window.windowID != window_id_) return;
      switch (event.window.event) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
          picture_lost_ = true;
          return;
        default:
          return;
      }
    default:
      return;
  }
}

}  // namespace rp
