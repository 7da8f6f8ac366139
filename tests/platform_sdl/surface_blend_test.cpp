/*
 * Checks the two pixel blenders on tiny ARGB8888 surfaces with exact expected values. blend_over
 * keeps a destination that may itself be transparent, in straight alpha, while blend_onto_opaque
 * takes an extra opacity and a destination that is already opaque. Both are also placed partly
 * outside the destination to check clipping.
 */
#include "platform/sdl/surface_blend.h"

#include <gtest/gtest.h>

#include "platform/sdl/sdl_handles.h"
#include "test_support.h"

namespace rp {
namespace {

using test::pixel;

// With a height of 1 the pixels lie side by side from the start of the buffer, so the pitch never
// matters here.
SurfacePtr row_of(std::initializer_list<Uint32> pixels) {
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(pixels.size()), 1, 32,
                                              SDL_PIXELFORMAT_ARGB8888));
  auto* p = static_cast<Uint32*>(s->pixels);
  for (Uint32 v : pixels) *p++ = v;
  return s;
}

TEST(BlendOver, MatchesStraightAlphaOver) {
  SurfacePtr dst(SDL_CreateRGBSurfaceWithFormat(0, 3, 1, 32, SDL_PIXELFORMAT_ARGB8888));
  SurfacePtr src(SDL_CreateRGBSurfaceWithFormat(0, 3, 1, 32, SDL_PIXELFORMAT_ARGB8888));
  auto* d = static_cast<std::uint32_t*>(dst->pixels);
  auto* s = static_cast<std::uint32_t*>(src->pixels);
  d[0] = 0xff0000ff;  // opaque blue under half-opaque red
  s[0] = 0x80ff0000;
  d[1] = 0x00000000;  // clear under half-opaque red
  s[1] = 0x80ff0000;
  d[2] = 0xff00ff00;  // opaque green under clear
  s[2] = 0x00ffffff;
  blend_over(*src, *dst, 0, 0);
  // Source alpha 0x80 is 128 of 255: red becomes 128 (0x80), and blue keeps 255 - 128 = 127
  // (0x7f).
  EXPECT_EQ(d[0], 0xff80007fu);
  // Over a clear pixel the source comes through unchanged. Red stays 0xff and is not darkened to
  // 0x80, as it would be in premultiplied alpha.
  EXPECT_EQ(d[1], 0x80ff0000u);
  EXPECT_EQ(d[2], 0xff00ff00u);
}

TEST(BlendOver, ClipsToTheDestination) {
  SurfacePtr dst(SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_ARGB8888));
  SurfacePtr src(SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_ARGB8888));
  SDL_FillRect(src.get(), nullptr, 0xffffffff);
  // Source pixel (x, y) lands on (x + 1, y - 1), so only source (0, 1) falls inside, at (1, 0).
  // The other destination pixels keep the zeros SDL fills a new surface with.
  blend_over(*src, *dst, 1, -1);
  EXPECT_EQ(pixel(*dst, 0, 0), 0u);
  EXPECT_EQ(pixel(*dst, 1, 0), 0xffffffffu);
  EXPECT_EQ(pixel(*dst, 0, 1), 0u);
  EXPECT_EQ(pixel(*dst, 1, 1), 0u);
}

struct OpaqueCase {
  const char* what;
  Uint32 src, dst;
  Uint8 alpha;
  Uint32 expected;
};

void PrintTo(const OpaqueCase& c, std::ostream* os) { *os << c.what; }

class BlendOntoOpaque : public ::testing::TestWithParam<OpaqueCase> {};

TEST_P(BlendOntoOpaque, MixesByPixelAlphaTimesOpacity) {
  const OpaqueCase& c = GetParam();
  SurfacePtr src = row_of({c.src});
  SurfacePtr dst = row_of({c.dst});
  blend_onto_opaque(*src, *dst, 0, 0, c.alpha);
  EXPECT_EQ(pixel(*dst, 0, 0), c.expected) << std::hex << pixel(*dst, 0, 0);
}

// The weight is pixel alpha times opacity. For 0x80 with 128 it is 128 x 128 / 255, about 64, so
// white over black gives 0x40. Opacity 51 is one fifth: magenta adds 51 (0x33) to red and blue,
// and green keeps 204 (0xcc).
INSTANTIATE_TEST_SUITE_P(
    Cases, BlendOntoOpaque,
    ::testing::Values(
        OpaqueCase{"opaque source, full opacity", 0xff123456, 0xffabcdef, 255, 0xff123456},
        OpaqueCase{"opacity zero leaves the background", 0xff123456, 0xffabcdef, 0, 0xffabcdef},
        OpaqueCase{"clear source leaves the background", 0x00ffffff, 0xff000000, 255, 0xff000000},
        OpaqueCase{"half opacity", 0xffff0000, 0xff0000ff, 128, 0xff80007f},
        OpaqueCase{"pixel alpha times opacity", 0x80ffffff, 0xff000000, 128, 0xff404040},
        OpaqueCase{"every channel kept apart", 0xffff00ff, 0xff00ff00, 51, 0xff33cc33}));

TEST(BlendOntoOpaque, ClipsToTheDestination) {
  SurfacePtr dst(SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_ARGB8888));
  // A new surface is fully clear, so it is made opaque black first to meet the blender's
  // precondition.
  SDL_FillRect(dst.get(), nullptr, 0xff000000);
  SurfacePtr src(SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_ARGB8888));
  SDL_FillRect(src.get(), nullptr, 0xffffffff);
  // Only source (1, 0) lands inside, at (0, 1).
  blend_onto_opaque(*src, *dst, -1, 1, 255);
  EXPECT_EQ(pixel(*dst, 0, 0), 0xff000000u);
  EXPECT_EQ(pixel(*dst, 1, 0), 0xff000000u);
  EXPECT_EQ(pixel(*dst, 0, 1), 0xffffffffu);
  EXPECT_EQ(pixel(*dst, 1, 1), 0xff000000u);
}

}  // namespace
}  // namespace rp
