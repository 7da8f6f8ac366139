// Per-frame CPU of the app's frame logic and of its offscreen drawing.
//
//   build/bench/rp_frame_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only
#include <benchmark/benchmark.h>

#include "app_world.h"
#include "drag_input.h"
#include "overlays/local_ads/local_ad_service.h"
#include "platform/sdl/sdl_renderer.h"
#include "ports/null_device.h"

namespace rp::bench {
namespace {

// Times one app frame per iteration and reports the cost of logic alone, logic with drawing, or
// drawing without the retained backdrop. The room and fixture benchmarks build a fresh AppWorld,
// add a headless renderer when drawing counts, and hand both to run_frames, which starts the
// screen and repeats tick, run, draw and finish in that order. A null renderer leaves only the
// logic. The empty and fading benchmarks keep their own loops, because one runs no world and the
// other restarts its screen.
void run_frames(benchmark::State& state, test::AppWorld& bench, Renderer* renderer,
                const std::string& screen, bool drag, bool backdrops = true) {
  World& world = bench.world();
  world.set_renderer(renderer);
  world.set_backdrops(backdrops);
  world.start(screen);
  // The banner strip that the advertising service draws over every screen.
  NullDevice device;
  LocalAdService ads(bench.sprites(), device, {}, "https://store.invalid", LoadBehaviour{});
  ads.create_banner(6, 0);
  long i = 0;
  for (auto _ : state) {
    // The counter must start at 0 in each run, because only step 0 puts the finger down and later
    // steps just move it: step 1 goes to (171, 292), step 60 to (230, 646).
    const FrameInput input = drag ? drag_step(i++) : FrameInput{};
    ads.tick(world.frame() + 1);
    if (renderer != nullptr) renderer->begin_frame(world.layout().background);
    world.run_frame(input);
    // The banner is drawn after the world has run, so it lies on top, and before end_frame, so it
    // belongs to the same picture.
    if (renderer != nullptr) {
      ads.draw(*renderer);
      renderer->end_frame();
    }
    world.finish_frame();
  }
  state.counters["instances"] = static_cast<double>(world.instances().size());
}

// Aborts on failure, since run_frames would take a null renderer as a request for logic only and
// report a misleading time.
std::unique_ptr<SdlRenderer> headless(const test::AppWorld& bench) {
  std::string error;
  RendererOptions options;
  options.data_dir = bench.data_dir();
  auto renderer =
      make_headless_renderer(bench.sprites(), bench.fonts(), std::move(options), &error);
  if (!renderer) std::abort();
  return renderer;
}

void BM_RoomLogic(benchmark::State& state) {
  test::AppWorld bench;
  run_frames(state, bench, nullptr, "room_1_sharqy_1", true);
}
BENCHMARK(BM_RoomLogic);

void BM_RoomLogicAndDrawing(benchmark::State& state) {
  test::AppWorld bench;
  auto renderer = headless(bench);
  run_frames(state, bench, renderer.get(), "room_1_sharqy_1", true);
}
BENCHMARK(BM_RoomLogicAndDrawing)->Unit(benchmark::kMillisecond);

// The same without the retained backdrop: every instance blended every frame.
void BM_RoomLogicAndLiveDrawing(benchmark::State& state) {
  test::AppWorld bench;
  auto renderer = headless(bench);
  run_frames(state, bench, renderer.get(), "room_1_sharqy_1", true, false);
}
BENCHMARK(BM_RoomLogicAndLiveDrawing)->Unit(benchmark::kMillisecond);

void BM_EmptyFrame(benchmark::State& state) {
  test::AppWorld bench;
  auto renderer = headless(bench);
  for (auto _ : state) {
    renderer->begin_frame(0x141a2b);
    renderer->picture_lost();  // drawn every time, though no frame differs from the last
    renderer->end_frame();
  }
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);

// The first frames of a screen, while the black overlay fades out over it.
void BM_FadingFrame(benchmark::State& state) {
  test::AppWorld bench;
  auto renderer = headless(bench);
  World& world = bench.world();
  world.set_renderer(renderer.get());
  long i = 0;
  for (auto _ : state) {
    // True at iteration 0, so the screen is started before the first run_frame, then again at 10,
    // 20 and so on: each timed frame is among the first ten after a start. The pause keeps the
    // start itself out of the result.
    if (i++ % 10 == 0) {
      state.PauseTiming();
      world.start("first_page");
      state.ResumeTiming();
    }
    renderer->begin_frame(world.layout().background);
    world.run_frame({});
    renderer->end_frame();
    world.finish_frame();
  }
}
BENCHMARK(BM_FadingFrame)->Unit(benchmark::kMillisecond);

void BM_Fixture300Logic(benchmark::State& state) {
  test::AppWorld bench;
  // The screen has to be added before run_frames starts it by name.
  bench.add_fixture_screen(300);
  run_frames(state, bench, nullptr, "fixture", false);
}
BENCHMARK(BM_Fixture300Logic);

void BM_Fixture300LogicAndDrawing(benchmark::State& state) {
  test::AppWorld bench;
  bench.add_fixture_screen(300);
  auto renderer = headless(bench);
  run_frames(state, bench, renderer.get(), "fixture", false);
}
BENCHMARK(BM_Fixture300LogicAndDrawing)->Unit(benchmark::kMillisecond);

void BM_Fixture300LogicAndLiveDrawing(benchmark::State& state) {
  test::AppWorld bench;
  bench.add_fixture_screen(300);
  auto renderer = headless(bench);
  run_frames(state, bench, renderer.get(), "fixture", false, false);
}
BENCHMARK(BM_Fixture300LogicAndLiveDrawing)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rp::bench

BENCHMARK_MAIN();
