/*
 * Opens fonts on demand and keeps them by style and pixel size. get finds the style's spec,
 * settles the pixel size and, if that font is not open yet, takes the path from font_file, which
 * remembers it per style so that further sizes skip the locator. Failures are not remembered, so
 * the next call tries again.
 */
#include "platform/sdl/font_cache.h"

#include <algorithm>
#include <cmath>

namespace rp {

FontCache::FontCache(FontTable table, FontLocator& locator)
    : table_(std::move(table)), locator_(locator) {}

int FontCache::pixel_size(const std::string& style, double size) const {
  if (size <= 0) {
    const auto it = table_.find(style);
    size = it == table_.end() ? 0 : it->second.size;
  }
  // Requests that round alike share one font: 17.6 and 18.2 both open 18. The floor of 1 also
  // covers an unknown style, whose size counts as 0.
  return std::max(1, static_cast<int>(std::lround(size)));
}

const std::string* FontCache::font_file(const std::string& style, const FontSpec& font_spec,
                                        std::string* error) {
  auto it = files_.find(style);
  if (it == files_.end()) {
    std::string file = locator_.locate(font_spec.family, font_spec.style, error);
    if (file.empty()) return nullptr;
    it = files_.emplace(style, std::move(file)).first;
  }
  return &it->second;
}

TTF_Font* FontCache::get(const std::string& style, double size, std::string* error) {
  const auto spec_it = table_.find(style);
  if (spec_it == table_.end()) {
    *error = "unknown font style \"" + style + "\"";
    return nullptr;
  }
  const FontSpec& font_spec = spec_it->second;
  const int px = pixel_size(style, size);
  const auto key = std::make_pair(style, px);
  if (const auto it = fonts_.find(key); it != fonts_.end()) return it->second.get();

  const std::string* file = font_file(style, font_spec, error);
  if (file == nullptr) return nullptr;
  // SDL2_ttf's default 72 dpi makes the point size the em size in pixels.
  FontPtr font(TTF_OpenFont(file->c_str(), px));
  if (!font) {
    *error = "cannot open font " + *file + ": " + TTF_GetError();
    return nullptr;
  }
  // Done before the font enters the cache, so one that cannot be shaped is not handed out by a
  // later call.
  if (font_spec.right_to_left) {
    if (TTF_SetFontDirection(font.get(), TTF_DIRECTION_RTL) != 0 ||
        TTF_SetFontScriptName(font.get(), "Arab") != 0) {
      *error = "font style \"" + style +
               "\" needs right-to-left shaping, which this SDL2_ttf lacks: " + TTF_GetError();
      return nullptr;
    }
  }
  // The cache keeps ownership; entries are not erased, so the pointer holds while the cache lives.
  return fonts_.emplace(key, std::move(font)).first->second.get();
}

}  // namespace rp
