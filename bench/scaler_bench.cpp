// CPU of scaling the design frame into a 450x800 window: the whole frame,
// and the two bands a scrolling frame redoes on room 1 (the bottom bar and
// the buttons at the top).
//
//   build/bench/rp_scaler_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/sdl/frame_scaler.h"

namespace rp::bench {
namespace {

constexpr int kSourceW = 720;
constexpr int kSourceH = 1280;
constexpr int kOutW = 450;
constexpr int kOutH = 800;

struct Pictures {
  std::vector<std::uint32_t> source;
  std::vector<std::uint32_t> output;
  FrameScaler scaler{ScaleAxis(1.6, kSourceW, kOutW), ScaleAxis(1.6, kSourceH, kOutH)};
  Pictures()
      : source(static_cast<std::size_t>(kSourceW) * kSourceH),
        output(static_cast<std::size_t>(kOutW) * kOutH) {
    std::uint32_t x = 12345;
    for (std::uint32_t& p : source) {
      x = x * 1664525U + 1013904223U;
      p = x | 0xff000000U;
    }
  }
  void scale(PixelArea area) {
    scaler.scale(PixelView{source.data(), kSourceW * 4, kSourceW, kSourceH},
                 PixelView{output.data(), kOutW * 4, kOutW, kOutH}, area);
  }
};

void BM_ScaleWholeFrame(benchmark::State& state) {
  Pictures pictures;
  for (auto _ : state) {
    pictures.scale(PixelArea{0, 0, kOutW, kOutH});
    benchmark::DoNotOptimize(pictures.output.data());
  }
}
BENCHMARK(BM_ScaleWholeFrame);

void BM_ScaleScrollingBands(benchmark::State& state) {
  Pictures pictures;
  for (auto _ : state) {
    pictures.scale(PixelArea{205, 115, 233, 79});
    pictures.scale(PixelArea{0, 731, 450, 69});
    benchmark::DoNotOptimize(pictures.output.data());
  }
}
BENCHMARK(BM_ScaleScrollingBands);

// SDL's own linear stretch of the whole frame, for comparison.
void BM_SdlStretchWholeFrame(benchmark::State& state) {
  Pictures pictures;
  SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(
      pictures.source.data(), kSourceW, kSourceH, 32, kSourceW * 4, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* into = SDL_CreateRGBSurfaceWithFormatFrom(pictures.output.data(), kOutW, kOutH, 32,
                                                         kOutW * 4, SDL_PIXELFORMAT_ARGB8888);
  SDL_Rect all{0, 0, kOutW, kOutH};
  for (auto _ : state) {
    SDL_SoftStretchLinear(from, nullptr, into, &all);
    benchmark::DoNotOptimize(pictures.output.data());
  }
  SDL_FreeSurface(into);
  SDL_FreeSurface(from);
}
BENCHMARK(BM_SdlStretchWholeFrame);

}  // namespace
}  // namespace rp::bench

BENCHMARK_MAIN();
