/*
 * Turns a row number into a pointer to that row's first 32-bit pixel, for raw memory and for SDL
 * surfaces, with const kept on read-only pixels.
 */
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>

namespace rp {

// Row `row` of 32-bit pixels whose rows lie `pitch` bytes apart.
inline std::uint32_t* pixel_row(void* pixels, int pitch, int row) {
  // The step is made in bytes, since pitch counts bytes, and is widened before multiplying so that
  // it cannot overflow int: row 2 at pitch 1800 starts 3600 bytes in.
  return reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(pixels) +
                                          static_cast<std::ptrdiff_t>(row) * pitch);
}

inline const std::uint32_t* pixel_row(const void* pixels, int pitch, int row) {
  return reinterpret_cast<const std::uint32_t*>(static_cast<const unsigned char*>(pixels) +
                                                static_cast<std::ptrdiff_t>(row) * pitch);
}

// Of an ARGB8888 surface.
inline std::uint32_t* pixel_row(SDL_Surface& surface, int row) {
  return pixel_row(surface.pixels, surface.pitch, row);
}

inline const std::uint32_t* pixel_row(const SDL_Surface& surface, int row) {
  return pixel_row(static_cast<const void*>(surface.pixels), surface.pitch, row);
}

}  // namespace rp
