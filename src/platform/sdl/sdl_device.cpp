#include "platform/sdl/sdl_device.h"

#include <SDL.h>

namespace rp {

void SdlDevice::power_saving_off() { SDL_DisableScreenSaver(); }

void SdlDevice::open_url(const std::string& url) {
  // The app expects no answer; a failure is only worth a log line.
  if (SDL_OpenURL(url.c_str()) != 0) SDL_Log("open_url %s: %s", url.c_str(), SDL_GetError());
}

void SdlDebugLog::line(const std::string& text) { SDL_Log("%s", text.c_str()); }

}  // namespace rp
