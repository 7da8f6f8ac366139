#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdl/font_cache.h"
#include "platform/sdl/sdl_handles.h"
#include "runtime/sprite_table.h"

namespace rp {

// Every sprite baked into a texture once, with what its pixels tell about
// cheaper ways to draw it.
class SpriteTextures {
 public:
  // Bakes each sprite of the table for `renderer`. `keep_baked` keeps the
  // baked pixels too, for drawing unscaled sprites by hand in software.
  bool load(const SpriteTable& sprites, const std::string& data_dir, FontCache& fonts,
            SDL_Renderer* renderer, bool keep_baked, std::string* error);

  [[nodiscard]] std::size_t size() const { return textures_.size(); }
  // nullptr: an invisible sprite.
  [[nodiscard]] SDL_Texture* texture(int sprite) const { return textures_[at(sprite)].get(); }
  // Sprites of one opaque colour (a fade's black), drawn as filled
  // rectangles: a stretched, translucent texture is slow in software.
  [[nodiscard]] const std::optional<std::uint32_t>& solid(int sprite) const {
    return solid_[at(sprite)];
  }
  // Every pixel opaque.
  [[nodiscard]] bool opaque(int sprite) const { return opaque_[at(sprite)]; }
  // nullptr unless kept.
  [[nodiscard]] const SDL_Surface* baked(int sprite) const { return baked_[at(sprite)].get(); }
  // The sprite drawn at `dst` keeps its own size, so its baked pixels can
  // be copied as they are.
  [[nodiscard]] bool unscaled_at(int sprite, const SDL_Rect& dst) const;

 private:
  static std::size_t at(int sprite) { return static_cast<std::size_t>(sprite); }

  std::vector<TexturePtr> textures_;
  std::vector<std::optional<std::uint32_t>> solid_;
  std::vector<bool> opaque_;
  std::vector<SurfacePtr> baked_;
};

}  // namespace rp
