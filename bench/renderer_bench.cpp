// Headless drawing costs: an empty frame, and a frame of 300 pad-sized
// sprites with alpha. Also the time to bake ~80 sprites at start-up.
#include <benchmark/benchmark.h>

#include "platform/sdl/sdl_renderer.h"
#include "test_support.h"

namespace rp {
namespace {

std::unique_ptr<SdlRenderer> make(const SpriteTable& sprites) {
  RendererOptions options;
  options.data_dir = test::fixtures_dir();
  std::string error;
  auto r = make_headless_renderer(sprites, test::test_fonts(), std::move(options), &error);
  // Ends the process, since no benchmark here has anything to measure without a renderer.
  if (!r) std::abort();
  return r;
}

// Nothing is drawn between the two calls and, unlike the empty frame in the frame bench,
// picture_lost() isn't called.
void BM_EmptyFrame(benchmark::State& state) {
  SpriteTable sprites;
  auto r = make(sprites);
  for (auto _ : state) {
    r->begin_frame(0x000000);
    r->end_frame();
  }
}
BENCHMARK(BM_EmptyFrame);

// Arg 0: alpha below 1 on every sprite; arg 1: all opaque (alpha 1).
void BM_300PadSprites(benchmark::State& state) {
  SpriteTable sprites;
  const int pad = sprites.add(test::sprite("pad", "images/half_clear.svg", 120, 104));
  auto r = make(sprites);
  const bool opaque = state.range(0) == 1;
  for (auto _ : state) {
    r->begin_frame(0x000000);
    for (int i = 0; i < 300; ++i) {
      // Six columns 120 apart fill a width of 720. The 50 rows are only 25 apart while a sprite is
      // 104 high, so neighbouring rows overlap about four deep and blending has work to do.
      // Without the opaque flag, alpha cycles through 0.5, 0.6, 0.7, 0.8 and 0.9.
      r->draw_sprite(pad, (i % 6) * 120, (i / 6) * 25, 120, 104,
                     opaque ? 1.0 : 0.5 + (i % 5) * 0.1);
    }
    r->end_frame();
  }
}
BENCHMARK(BM_300PadSprites)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_40LabelsFromTheTextCache(benchmark::State& state) {
  SpriteTable sprites;
  auto r = make(sprites);
  for (auto _ : state) {
    r->begin_frame(0xffffff);
    for (int i = 0; i < 40; ++i) {
      // The strings "1" to "40" are the same in every frame, so only the first frame meets them as
      // new text.
      r->draw_text(std::to_string(i + 1), 60 + (i % 6) * 120, 40 + (i / 6) * 150,
                   TextStyle{"ui", 0, HAlign::kCenter, 0});
    }
    r->end_frame();
  }
}
BENCHMARK(BM_40LabelsFromTheTextCache)->Unit(benchmark::kMillisecond);

void BM_Bake80Sprites(benchmark::State& state) {
  SpriteTable sprites;
  for (int i = 0; i < 80; ++i) {
    std::string name = "sprite_";
    name += std::to_string(i);  // (gcc 12 warns falsely on "literal" + std::string)
    SpriteInfo info = test::sprite(name, "images/half_clear.svg", 120, 104);
    // Every fourth sprite gets a caption, 20 of the 80, so baking covers text as well as images.
    if (i % 4 == 0) {
      SpriteCaption caption;
      caption.text = "TEMPO";
      caption.x = 60;
      caption.y = 30;
      info.captions.push_back(caption);
    }
    sprites.add(info);
  }
  // Each iteration builds a whole renderer from the same table and destroys it again, so teardown
  // is part of the figure.
  for (auto _ : state) benchmark::DoNotOptimize(make(sprites));
}
BENCHMARK(BM_Bake80Sprites)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rp

BENCHMARK_MAIN();
