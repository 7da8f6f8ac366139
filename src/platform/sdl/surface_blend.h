#pragma once

#include <SDL.h>

namespace rp {

// Pixel blending on ARGB8888 surfaces with straight (not premultiplied)
// alpha, clipped to dst's clip rectangle. Deterministic integer arithmetic.

// General "over": dst may be transparent. SDL's own blend treats transparent
// destination pixels as black, which would darken caption edges on clear
// parts of a sprite.
void blend_over(const SDL_Surface& src, SDL_Surface& dst, int x, int y);

// src at opacity alpha (0..255) over an opaque dst, which stays opaque. The
// headless frame's fast path: SDL's software blitter falls back to a slow
// generic loop whenever a texture has an alpha modulation.
void blend_onto_opaque(const SDL_Surface& src, SDL_Surface& dst, int x, int y, Uint8 alpha);

// One colour at opacity alpha over the rectangle `area` of an opaque dst (a
// fade's black): SDL's blended fill is a slow generic loop in software.
void fill_onto_opaque(SDL_Surface& dst, const SDL_Rect& area, Uint32 rgb, Uint8 alpha);

}  // namespace rp
