#include "platform/sdl/surface_blend.h"

#include <algorithm>

#include "platform/sdl/pixel_rows.h"

namespace rp {
namespace {

struct Span {
  int x0, y0, x1, y1;  // destination pixels [x0, x1) x [y0, y1)
};

// Within dst's clip rectangle (all of it unless set).
Span clip(const SDL_Surface& src, const SDL_Surface& dst, int x, int y) {
  const SDL_Rect& c = dst.clip_rect;
  return Span{std::max(c.x, x), std::max(c.y, y), std::min(c.x + c.w, x + src.w),
              std::min(c.y + c.h, y + src.h)};
}

// v / 255 rounded, for v up to 65025 + 127.
inline Uint32 div255(Uint32 v) {
  v += 128;
  return (v + (v >> 8)) >> 8;
}

}  // namespace

void blend_over(const SDL_Surface& src, SDL_Surface& dst, int x, int y) {
  const Span span = clip(src, dst, x, y);
  for (int dy = span.y0; dy < span.y1; ++dy) {
    const Uint32* s = pixel_row(src, dy - y);
    Uint32* d = pixel_row(dst, dy);
    for (int dx = span.x0; dx < span.x1; ++dx) {
      const Uint32 sp = s[dx - x];
      const Uint32 sa = sp >> 24;
      if (sa == 0) continue;
      const Uint32 dp = d[dx];
      const Uint32 da = dp >> 24;
      // Straight-alpha "over" in 0..255 fixed point, rounded.
      const Uint32 keep = da * (255 - sa);  // destination weight x 255
      const Uint32 out_a255 = sa * 255 + keep;
      Uint32 out = ((out_a255 + 127) / 255) << 24;
      for (int shift = 0; shift <= 16; shift += 8) {
        const Uint32 sc = (sp >> shift) & 0xff;
        const Uint32 dc = (dp >> shift) & 0xff;
        const Uint32 c = (sc * sa * 255 + dc * keep + out_a255 / 2) / out_a255;
        out |= std::min<Uint32>(c, 255) << shift;
      }
      d[dx] = out;
    }
  }
}

void blend_onto_opaque(const SDL_Surface& src, SDL_Surface& dst, int x, int y, Uint8 alpha) {
  if (alpha == 0) return;
  const Span span = clip(src, dst, x, y);
  for (int dy = span.y0; dy < span.y1; ++dy) {
    const Uint32* s = pixel_row(src, dy - y);
    Uint32* d = pixel_row(dst, dy);
    // No branches in here, so that the compiler can vectorise it.
    for (int dx = span.x0; dx < span.x1; ++dx) {
      const Uint32 sp = s[dx - x];
      const Uint32 a = div255((sp >> 24) * alpha);
      const Uint32 dp = d[dx];
      const Uint32 ia = 255 - a;
      // Red and blue side by side in one word, green alone: each lane stays
      // below 2^16, so the lanes never carry into each other.
      Uint32 rb = (sp & 0xff00ff) * a + (dp & 0xff00ff) * ia + 0x800080;
      rb = ((rb + ((rb >> 8) & 0xff00ff)) >> 8) & 0xff00ff;
      Uint32 g = ((sp >> 8) & 0xff) * a + ((dp >> 8) & 0xff) * ia;
      g = div255(g) << 8;
      d[dx] = 0xff000000 | rb | g;
    }
  }
}

void fill_onto_opaque(SDL_Surface& dst, const SDL_Rect& area, Uint32 rgb, Uint8 alpha) {
  SDL_Rect box;
  if (SDL_IntersectRect(&area, &dst.clip_rect, &box) == SDL_FALSE) return;
  const Uint32 a = alpha;
  const Uint32 keep = 255 - a;
  // Per channel: (colour * a + old * (255 - a)) / 255, rounded.
  const Uint32 r = ((rgb >> 16) & 0xff) * a;
  const Uint32 g = ((rgb >> 8) & 0xff) * a;
  const Uint32 b = (rgb & 0xff) * a;
  for (int row = box.y; row < box.y + box.h; ++row) {
    std::uint32_t* line = pixel_row(dst, row);
    for (int col = box.x; col < box.x + box.w; ++col) {
      const Uint32 old = line[col];
      const Uint32 nr = (r + ((old >> 16) & 0xff) * keep + 127) / 255;
      const Uint32 ng = (g + ((old >> 8) & 0xff) * keep + 127) / 255;
      const Uint32 nb = (b + (old & 0xff) * keep + 127) / 255;
      line[col] = 0xff000000u | (nr << 16) | (ng << 8) | nb;
    }
  }
}

}  // namespace rp
