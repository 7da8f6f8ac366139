/*
 * Renders a word with SDL_ttf once and hands out the cached texture after that. A get() asks the
 * cache first; only a miss opens the font, rasterises the text and uploads it through renderer_. A
 * failure on that path is noted in errors_ and returns nullptr with nothing cached, so a later
 * call tries again.
 */
#include "platform/sdl/text_textures.h"

#include <SDL_ttf.h>

#include <string>

#include "platform/sdl/paint_helpers.h"

namespace rp {

TextTextures::TextTextures(const FontTable& fonts, FontLocator& locator, std::size_t cache_entries,
                           FirstError& errors)
    : errors_(errors), fonts_(fonts, locator), cache_(cache_entries) {}

const TextTexture* TextTextures::get(std::string_view utf8, const TextStyle& style) {
  // The key holds the pixel size, not style.size, so sizes of one font that come to the same
  // pixels share a texture.
  const int px = fonts_.pixel_size(style.font, style.size);
  const std::string key = TextTextureCache::key(utf8, style.font, px, style.colour);
  if (const TextTexture* hit = cache_.find(key)) return hit;
  std::string error;
  TTF_Font* font = fonts_.get(style.font, style.size, &error);
  if (font == nullptr) {
    errors_.note("draw_text: " + error);
    return nullptr;
  }
  // The view need not end in a zero byte, which SDL_ttf needs.
  const std::string text(utf8);
  // The colour is packed as 0xRRGGBB and each cast keeps the low byte: 0xFF8000 gives 255, 128, 0.
  const SDL_Color colour{static_cast<Uint8>(style.colour >> 16),
                         static_cast<Uint8>(style.colour >> 8), static_cast<Uint8>(style.colour),
                         255};
  SurfacePtr surface(TTF_RenderUTF8_Blended(font, text.c_str(), colour));
  if (!surface) {
    errors_.note("draw_text \"" + text + "\": " + TTF_GetError());
    return nullptr;
  }
  TextTexture entry{make_texture(renderer_, surface.get()), surface->w, surface->h};
  if (!entry.texture) {
    errors_.note("draw_text \"" + text + "\": " + SDL_GetError());
    return nullptr;
  }
  return &cache_.put(key, std::move(entry));
}

}  // namespace rp
