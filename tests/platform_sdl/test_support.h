#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <string>

#include "data/font_table.h"
#include "runtime/sprite_table.h"

namespace rp::test {

// SDL2_ttf for the life of a test fixture; declare it before any font holder.
struct TtfScope {
  TtfScope() : ok(TTF_Init() == 0) {}
  ~TtfScope() {
    if (ok) TTF_Quit();
  }
  bool ok;
};

inline std::string fixtures_dir() { return RP_SDL_FIXTURES_DIR; }

inline FontTable test_fonts() {
  return FontTable{
      {"ui", FontSpec{"DejaVu Sans", "Bold", 26, false}},
      {"message", FontSpec{"Noto Naskh Arabic", "Bold", 34, true}},
  };
}

inline SpriteInfo sprite(std::string name, std::string file, int w, int h) {
  SpriteInfo info;
  info.name = std::move(name);
  info.file = std::move(file);
  info.width = w;
  info.height = h;
  return info;
}

// 0xAARRGGBB of an ARGB8888 surface.
inline std::uint32_t pixel(const SDL_Surface& s, int x, int y) {
  return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s.pixels) +
                                                y * s.pitch)[x];
}

struct Box {
  int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; empty when right < left
  [[nodiscard]] bool empty() const { return right < left; }
  [[nodiscard]] int width() const { return right - left + 1; }
  [[nodiscard]] int height() const { return bottom - top + 1; }
};

// Bounding box of the pixels whose colour differs from `background` (alpha ignored).
inline Box bounds_unlike(const SDL_Surface& s, std::uint32_t background) {
  Box box{s.w, s.h, -1, -1};
  for (int y = 0; y < s.h; ++y) {
    for (int x = 0; x < s.w; ++x) {
      if ((pixel(s, x, y) & 0xffffff) == (background & 0xffffff)) continue;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

inline int channel(std::uint32_t argb, int shift) {
  return static_cast<int>((argb >> shift) & 0xff);
}

}  // namespace rp::test
