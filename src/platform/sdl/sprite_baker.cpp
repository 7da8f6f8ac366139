/*
 * Turns one sprite's description into a surface of exactly its width and height. bake_sprite
 * starts from a blank surface or from the SVG drawn by rasterise_svg, then passes that same
 * surface to draw_caption for each caption in list order, so later captions lie over earlier ones.
 * The first step that fails puts a message naming the sprite in *error and ends the bake with
 * nullptr.
 */
#include "platform/sdl/sprite_baker.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "platform/sdl/surface_blend.h"

namespace rp {
namespace {

// Each cast keeps the low byte, so 0x336699 gives 0x33, 0x66, 0x99 and bits above 24 are ignored.
SDL_Color to_sdl_color(std::uint32_t rgb) {
  return SDL_Color{static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                   static_cast<Uint8>(rgb), 255};
}

// A null surface passes straight through, so callers can render, convert and then check once for
// either failure.
SurfacePtr to_argb(SurfacePtr surface) {
  if (!surface || surface->format->format == SDL_PIXELFORMAT_ARGB8888) return surface;
  return SurfacePtr(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_ARGB8888, 0));
}

SurfacePtr rasterise_svg(const SpriteInfo& sprite, const std::string& data_dir,
                         std::string* error) {
  const std::string path = data_dir + "/" + sprite.file;
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (rw == nullptr) {
    *error = "sprite \"" + sprite.name + "\": cannot open " + path + ": " + SDL_GetError();
    return nullptr;
  }
  // The loader leaves the stream open, so it is closed here before the result is checked, on
  // success and failure alike.
  SurfacePtr image(IMG_LoadSizedSVG_RW(rw, sprite.width, sprite.height));
  SDL_RWclose(rw);
  if (!image) {
    *error = "sprite \"" + sprite.name + "\": cannot read SVG " + path + ": " + IMG_GetError();
    return nullptr;
  }
  image = to_argb(std::move(image));
  if (!image) {
    *error = "sprite \"" + sprite.name + "\": " + SDL_GetError();
    return nullptr;
  }
  if (image->w == sprite.width && image->h == sprite.height) return image;
  // Should the rasteriser give another size, the sprite's box wins.
  SurfacePtr sized(
      SDL_CreateRGBSurfaceWithFormat(0, sprite.width, sprite.height, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!sized) {
    *error = "sprite \"" + sprite.name + "\": " + SDL_GetError();
    return nullptr;
  }
  // Without blending, the alpha is copied as it is; blended onto the clear surface, half-opaque
  // white would come out as half-opaque grey.
  SDL_SetSurfaceBlendMode(image.get(), SDL_BLENDMODE_NONE);
  SDL_BlitScaled(image.get(), nullptr, sized.get(), nullptr);
  return sized;
}

bool draw_caption(const SpriteInfo& sprite, const SpriteCaption& caption, FontCache& fonts,
                  SDL_Surface& target, std::string* error) {
  // An empty caption succeeds before its font or align is looked at.
  if (caption.text.empty()) return true;
  TTF_Font* font = fonts.get(caption.font, caption.size, error);
  if (font == nullptr) {
    *error = "sprite \"" + sprite.name + "\" caption \"" + caption.text + "\": " + *error;
    return false;
  }
  SurfacePtr text(TTF_RenderUTF8_Blended(font, caption.text.c_str(), to_sdl_color(caption.colour)));
  text = to_argb(std::move(text));
  if (!text) {
    *error = "sprite \"" + sprite.name + "\" caption \"" + caption.text + "\": " + TTF_GetError();
    return false;
  }
  // caption.x is the left edge, middle or right edge of the text, depending on align. With x 100
  // and text 41 wide, "center" gives 79.5, rounded to 80, and "right" gives 59.
  double left = caption.x;
  if (caption.align == "center" || caption.align == "centre") {
    left -= text->w / 2.0;
  } else if (caption.align == "right") {
    left -= text->w;
  } else if (caption.align != "left") {
    *error = "sprite \"" + sprite.name + "\" caption \"" + caption.text + "\": unknown align \"" +
             caption.align + "\"";
    return false;
  }
  // Parts of the text outside the sprite are clipped away, not reported.
  blend_over(*text, target, static_cast<int>(std::lround(left)),
             static_cast<int>(std::lround(caption.y)));
  return true;
}

}  // namespace

SurfacePtr bake_sprite(const SpriteInfo& sprite, const std::string& data_dir, FontCache& fonts,
                       std::string* error) {
  if (sprite.width <= 0 || sprite.height <= 0) {
    *error = "sprite \"" + sprite.name + "\": size " + std::to_string(sprite.width) + "x" +
             std::to_string(sprite.height) + " is not positive";
    return nullptr;
  }
  SurfacePtr surface;
  if (sprite.file.empty()) {
    surface.reset(SDL_CreateRGBSurfaceWithFormat(0, sprite.width, sprite.height, 32,
                                                 SDL_PIXELFORMAT_ARGB8888));
    if (!surface) *error = "sprite \"" + sprite.name + "\": " + SDL_GetError();
  } else {
    surface = rasterise_svg(sprite, data_dir, error);
  }
  // Either branch has already set *error when it leaves no surface.
  if (!surface) return nullptr;
  for (const SpriteCaption& caption : sprite.captions) {
    if (!draw_caption(sprite, caption, fonts, *surface, error)) return nullptr;
  }
  return surface;
}

}  // namespace rp
