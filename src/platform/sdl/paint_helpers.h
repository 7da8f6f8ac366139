#pragma once

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/sdl/design_frame.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/text_texture_cache.h"
#include "ports/renderer.h"

namespace rp {

inline Uint8 alpha_byte(double alpha) {
  return static_cast<Uint8>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255));
}

// Edges are rounded one by one so that neighbouring rectangles meet exactly,
// the same on every backend.
inline SDL_Rect pixel_rect(double x, double y, double w, double h) {
  const long left = std::lround(x);
  const long top = std::lround(y);
  return SDL_Rect{static_cast<int>(left), static_cast<int>(top),
                  static_cast<int>(std::lround(x + w) - left),
                  static_cast<int>(std::lround(y + h) - top)};
}

// Whole pixels keep glyphs crisp: a text's texture is never resampled.
inline SDL_Rect text_rect(const TextTexture& text, double x, double y, HAlign align) {
  double left = x;
  if (align == HAlign::kCenter) left -= text.width / 2.0;
  if (align == HAlign::kRight) left -= text.width;
  return SDL_Rect{static_cast<int>(std::lround(left)), static_cast<int>(std::lround(y)), text.width,
                  text.height};
}

// A texture of the surface, blended and sampled linearly when scaled.
inline TexturePtr make_texture(SDL_Renderer* renderer, SDL_Surface* surface) {
  TexturePtr texture(SDL_CreateTextureFromSurface(renderer, surface));
  if (texture) {
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
  }
  return texture;
}

// A surface of the design frame's size, ARGB8888; nullptr on failure.
inline SurfacePtr design_surface() {
  return SurfacePtr(
      SDL_CreateRGBSurfaceWithFormat(0, kDesignWidth, kDesignHeight, 32, SDL_PIXELFORMAT_ARGB8888));
}

inline void set_colour(SDL_Renderer* r, std::uint32_t rgb, Uint8 a) {
  SDL_SetRenderDrawColor(r, static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                         static_cast<Uint8>(rgb), a);
}

}  // namespace rp
