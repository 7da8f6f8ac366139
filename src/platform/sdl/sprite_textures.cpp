/*
 * Bakes the whole sprite table and answers drawing questions by sprite id. For each id, load bakes
 * a surface, uploads it as a texture, scans its pixels for the solid and opaque shortcuts, and
 * only then keeps or drops the surface. The lists it fills run in parallel, so an id must mean the
 * same sprite in each.
 */
#include "platform/sdl/sprite_textures.h"

#include "platform/sdl/paint_helpers.h"
#include "platform/sdl/pixel_rows.h"
#include "platform/sdl/sprite_baker.h"

namespace rp {
namespace {

// The colour of a surface whose every pixel is that one opaque colour.
std::optional<std::uint32_t> solid_colour(const SDL_Surface& surface) {
  // The size is checked because the first pixel is read before the loops.
  if (surface.format->format != SDL_PIXELFORMAT_ARGB8888 || surface.w == 0 || surface.h == 0) {
    return std::nullopt;
  }
  const std::uint32_t first = *pixel_row(surface, 0);
  if ((first >> 24) != 0xff) return std::nullopt;
  for (int row = 0; row < surface.h; ++row) {
    const std::uint32_t* line = pixel_row(surface, row);
    for (int col = 0; col < surface.w; ++col) {
      if (line[col] != first) return std::nullopt;
    }
  }
  // The alpha byte is dropped: 0xff102030 is returned as 0x102030.
  return first & 0xffffff;
}

bool fully_opaque(const SDL_Surface& surface) {
  if (surface.format->format != SDL_PIXELFORMAT_ARGB8888) return false;
  for (int row = 0; row < surface.h; ++row) {
    const std::uint32_t* line = pixel_row(surface, row);
    for (int col = 0; col < surface.w; ++col) {
      if ((line[col] >> 24) != 0xff) return false;
    }
  }
  return true;
}

}  // namespace

bool SpriteTextures::load(const SpriteTable& sprites, const std::string& data_dir, FontCache& fonts,
                          SDL_Renderer* renderer, bool keep_baked, std::string* error) {
  const auto count = static_cast<std::size_t>(sprites.size());
  // textures_ grows by one entry per id, while the other lists get their full length and defaults
  // up front.
  textures_.clear();
  textures_.reserve(count);
  baked_.clear();
  baked_.resize(count);
  solid_.assign(count, std::nullopt);
  opaque_.assign(count, false);
  for (int id = 0; id < sprites.size(); ++id) {
    const SpriteInfo& info = sprites.at(id);
    if (info.file.empty() && info.captions.empty()) {
      // The empty entry keeps later textures at their own ids.
      textures_.emplace_back();  // invisible: nothing to draw
      continue;
    }
    SurfacePtr baked = bake_sprite(info, data_dir, fonts, error);
    if (!baked) return false;
    TexturePtr texture = make_texture(renderer, baked.get());
    if (!texture) {
      *error = "sprite \"" + info.name + "\": cannot make a texture: " + SDL_GetError();
      return false;
    }
    textures_.push_back(std::move(texture));
    solid_[at(id)] = solid_colour(*baked);
    opaque_[at(id)] = fully_opaque(*baked);
    // Moving comes last, since both scans above still read the surface.
    if (keep_baked) baked_[at(id)] = std::move(baked);
  }
  return true;
}

// True also means that baked(sprite) is not null. Only the size counts: a 64x32 sprite passes at
// any position, but not at 128x64.
bool SpriteTextures::unscaled_at(int sprite, const SDL_Rect& dst) const {
  const SDL_Surface* pixels = baked(sprite);
  return pixels != nullptr && pixels->w == dst.w && pixels->h == dst.h;
}

}  // namespace rp
