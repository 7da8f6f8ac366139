#pragma once

#include <SDL.h>

#include <cstddef>
#include <string_view>

#include "data/font_table.h"
#include "platform/sdl/first_error.h"
#include "platform/sdl/font_cache.h"
#include "platform/sdl/text_texture_cache.h"
#include "ports/renderer.h"

namespace rp {

// Words rendered into textures, each string once while it stays in use.
class TextTextures {
 public:
  TextTextures(const FontTable& fonts, FontLocator& locator, std::size_t cache_entries,
               FirstError& errors);

  // The renderer whose textures the words become; set before the first get().
  void draw_with(SDL_Renderer* renderer) { renderer_ = renderer; }
  // nullptr, with the problem noted, when the style's font cannot be used.
  const TextTexture* get(std::string_view utf8, const TextStyle& style);
  [[nodiscard]] FontCache& fonts() { return fonts_; }

 private:
  SDL_Renderer* renderer_ = nullptr;
  FirstError& errors_;
  FontCache fonts_;
  TextTextureCache cache_;
};

}  // namespace rp
