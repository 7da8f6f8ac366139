/*
 * Checks a scaler that fits a source picture to an output of another size and can redo just a part
 * of it. The tests guard what partial redrawing rests on: a part scaled alone equals the same part
 * of a full pass, and the scaler can tell which outputs depend on a source area. The pictures are
 * filled with repeatable noise, so that reading a wrong pixel is likely to show.
 */
#include "platform/sdl/frame_scaler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace rp {
namespace {

constexpr int kW = 72;
constexpr int kH = 128;

struct Picture {
  int w;
  int h;
  std::vector<std::uint32_t> pixels;
  Picture(int width, int height, std::uint32_t seed)
      : w(width), h(height), pixels(static_cast<std::size_t>(width) * height) {
    for (std::uint32_t& p : pixels) {
      // Unsigned arithmetic wraps by definition, so a seed gives the same pixels on every
      // platform. The next line sets the top byte to ff, which makes each pixel opaque.
      seed = seed * 1664525U + 1013904223U;
      p = seed | 0xff000000U;
    }
  }
  // The second value is the row length in bytes, four a pixel without padding. The view only
  // borrows the pixels, so the Picture must outlive it.
  PixelView view() { return PixelView{pixels.data(), w * 4, w, h}; }
  [[nodiscard]] std::uint32_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * w + x];
  }
};

struct Output {
  const char* name;
  int w;
  int h;
};

// An axis takes the number of source pixels per output pixel: 72 / 45 = 1.6 for "FiveEighths", 72
// / 100 = 0.72 for "Enlarged".
FrameScaler scaler_for(const Output& out) {
  return FrameScaler(ScaleAxis(static_cast<double>(kW) / out.w, kW, out.w),
                     ScaleAxis(static_cast<double>(kH) / out.h, kH, out.h));
}

class ScalerOutput : public ::testing::TestWithParam<Output> {};

TEST_P(ScalerOutput, AnyPartRedoneAloneIsThatPartOfTheWhole) {
  const Output& out = GetParam();
  Picture source(kW, kH, 1);
  Picture whole(out.w, out.h, 2);
  FrameScaler scaler = scaler_for(out);
  scaler.scale(source.view(), whole.view(), PixelArea{0, 0, out.w, out.h});
  // A corner pixel, a block inside, a block that ends in the far corner and a full row. The fixed
  // ones must fit the smallest output, 33 by 59.
  for (const PixelArea part : {PixelArea{0, 0, 1, 1}, PixelArea{3, 5, 17, 9},
                               PixelArea{out.w - 7, out.h - 4, 7, 4}, PixelArea{0, 20, out.w, 1}}) {
    Picture redone(out.w, out.h, 3);
    const Picture before = redone;
    scaler.scale(source.view(), redone.view(), part);
    for (int y = 0; y < out.h; ++y) {
      for (int x = 0; x < out.w; ++x) {
        const bool inside =
            x >= part.x && x < part.x + part.w && y >= part.y && y < part.y + part.h;
        // Outside the part the old noise must still stand, so writing too much fails just as a
        // wrong pixel does.
        ASSERT_EQ(redone.at(x, y), inside ? whole.at(x, y) : before.at(x, y))
            << x << "," << y << " of part at " << part.x << "," << part.y;
      }
    }
  }
}

// Changing source pixels changes only the outputs said to read them, and
// outputs said to read only a source area do not move when the rest does.
TEST_P(ScalerOutput, TellsWhichOutputsReadASourceArea) {
  const Output& out = GetParam();
  FrameScaler scaler = scaler_for(out);
  const PixelArea area{10, 30, 25, 40};
  const PixelArea reading = scaler.outputs_reading(area);
  int within_top = 0;
  int within_bottom = 0;
  // The stricter counterpart of outputs_reading: these outputs read nothing outside the area. The
  // end of each range is exclusive.
  scaler.rows().outputs_within(area.y, area.y + area.h, &within_top, &within_bottom);
  int within_left = 0;
  int within_right = 0;
  scaler.columns().outputs_within(area.x, area.x + area.w, &within_left, &within_right);
  // With an empty range the only_inside check below would pass without testing a single pixel.
  ASSERT_LT(within_top, within_bottom);
  ASSERT_LT(within_left, within_right);

  Picture source(kW, kH, 4);
  Picture first(out.w, out.h, 0);
  scaler.scale(source.view(), first.view(), PixelArea{0, 0, out.w, out.h});
  Picture inside_changed = source;
  Picture outside_changed = source;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const bool inside = x >= area.x && x < area.x + area.w && y >= area.y && y < area.y + area.h;
      // Each source pixel is changed in exactly one of the two copies. Flipping all colour bits
      // alters every channel, since no byte equals its own inverse, and leaves alpha alone.
      std::uint32_t& p =
          (inside ? inside_changed : outside_changed).pixels[static_cast<std::size_t>(y) * kW + x];
      p ^= 0x00ffffffU;
    }
  }
  Picture after_inside(out.w, out.h, 0);
  Picture after_outside(out.w, out.h, 0);
  scaler.scale(inside_changed.view(), after_inside.view(), PixelArea{0, 0, out.w, out.h});
  scaler.scale(outside_changed.view(), after_outside.view(), PixelArea{0, 0, out.w, out.h});
  bool reading_edge_moved = false;
  for (int y = 0; y < out.h; ++y) {
    for (int x = 0; x < out.w; ++x) {
      const bool reads = x >= reading.x && x < reading.x + reading.w && y >= reading.y &&
                         y < reading.y + reading.h;
      const bool only_inside =
          x >= within_left && x < within_right && y >= within_top && y < within_bottom;
      if (!reads) {
        ASSERT_EQ(after_inside.at(x, y), first.at(x, y)) << x << "," << y;
      }
      if (only_inside) {
        ASSERT_EQ(after_outside.at(x, y), first.at(x, y)) << x << "," << y;
      }
      // The checks above would also pass if the reported area were the whole output. A changed
      // pixel on its top or left edge shows that it is not simply too large.
      if (reads && (x == reading.x || y == reading.y) && after_inside.at(x, y) != first.at(x, y)) {
        reading_edge_moved = true;
      }
    }
  }
  EXPECT_TRUE(reading_edge_moved) << "the outputs said to read the area are more than it";
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ScalerOutput,
    ::testing::Values(Output{"SameSize", kW, kH}, Output{"FiveEighths", 45, 80},
                      Output{"OddShrink", 33, 59}, Output{"Enlarged", 100, 178}),
    [](const ::testing::TestParamInfo<Output>& info) { return std::string(info.param.name); });

TEST(FrameScaler, HalfwayBetweenTwoColoursIsTheirMean) {
  // Two source columns, one output column centred between them.
  std::vector<std::uint32_t> source{0xff000000U, 0xffff80fe, 0xff000000U, 0xffff80fe};
  std::vector<std::uint32_t> output(1);
  FrameScaler scaler(ScaleAxis(2.0, 2, 1), ScaleAxis(1.0, 2, 2));
  scaler.scale(PixelView{source.data(), 8, 2, 2}, PixelView{output.data(), 4, 1, 1},
               PixelArea{0, 0, 1, 1});
  // Halfway from 00 to ff is 127.5, which comes out as 7f; 80 halves to 40 and fe to 7f. Alpha is
  // ff on both sides and stays so.
  EXPECT_EQ(output[0], 0xff7f407fU);
}

}  // namespace
}  // namespace rp
