#include "platform/sdl/sdl_session.h"

#include <SDL.h>
#include <SDL_ttf.h>

namespace rp {

std::unique_ptr<SdlSession> SdlSession::open(bool with_video, std::string* error) {
  std::unique_ptr<SdlSession> session(new SdlSession());
  if (with_video) {
    // The mouse stays a mouse; touches are read as fingers, not as clicks.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  } else {
    // Should anything start the offscreen driver, keep it off the GL path.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  const Uint32 flags = with_video ? SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER : 0;
  if (SDL_Init(flags) != 0) {
    *error = std::string("SDL_Init: ") + SDL_GetError();
    return nullptr;
  }
  session->sdl_ = true;
  if (with_video) {
    // Without a display SDL may fall back to a driver that shows nothing; a
    // window nobody can see is no window.
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver != nullptr ? driver : "";
    if (name.empty() || name == "offscreen" || name == "dummy" || name == "evdev") {
      *error = "no display to open a window on (video driver \"" + name +
               "\"); run with --headless, or set DISPLAY";
      return nullptr;
    }
  }
  if (TTF_Init() != 0) {
    *error = std::string("TTF_Init: ") + TTF_GetError();
    return nullptr;
  }
  session->ttf_ = true;
  return session;
}

SdlSession::~SdlSession() {
  if (ttf_) TTF_Quit();
  if (sdl_) SDL_Quit();
}

}  // namespace rp
