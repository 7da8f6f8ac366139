/*
 * Copies the path SDL allocates into a string and frees SDL's buffer, so the caller has nothing to
 * release.
 */
#include "platform/sdl/user_folder.h"

#include <SDL.h>

namespace rp {

std::string user_folder(std::string* error) {
  char* path = SDL_GetPrefPath("quembri", "rhythmpads");
  if (path == nullptr) {
    *error = std::string("no per-user folder: ") + SDL_GetError();
    return "";
  }
  std::string result(path);
  SDL_free(path);
  return result;
}

}  // namespace rp
