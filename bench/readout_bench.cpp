// What the rhythm readout adds to a frame's logic while a loop plays: the
// whole frame of the heaviest screen with and without its strip, and the
// readout's own per-frame work.
//
//   build/bench/rp_readout_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only
#include <benchmark/benchmark.h>

#include "app_world.h"
#include "drag_input.h"
#include "platform/sdl/sdl_renderer.h"
#include "playback/readout.h"
#include "playback/readout_strip.h"

namespace rp::bench {
namespace {

// A mixer whose last started slot moves on one block a frame at its rate,
// as the loopback mixer's does.
class RunningMixer : public Mixer {
 public:
  void play(int sound, bool, int) override {
    sound_ = sound;
    frame_ = 0;
  }
  void stop_all() override { sound_ = -1; }
  void set_pitch(int sound, double factor) override {
    if (sound == sound_) rate_ = factor;
  }
  void set_gain(int, double, double) override {}
  void play_made(int, MadeLoop, MadeLoop, int) override {}
  void swap_at_cycle(int, MadeLoop) override {}
  std::optional<SlotPosition> position(int sound) override {
    if (sound != sound_) return std::nullopt;
    return SlotPosition{frame_, kLength, rate_};
  }
  void mix_block() { frame_ = (frame_ + static_cast<std::int64_t>(800 * rate_)) % kLength; }

 private:
  static constexpr std::int64_t kLength = 311352;  // three cycles of Maqsum at 111 BPM
  int sound_ = -1;
  std::int64_t frame_ = 0;
  double rate_ = 1;
};

// Pad 1 pressed, then a drag on the tempo knob that moves it, so that the
// BPM changes nearly every frame.
FrameInput play_and_drag(long i) {
  FrameInput input;
  if (i == 0) {
    input.pointer.push_back({PointerEvent::Kind::kDown, 84, 470});
  } else if (i == 1) {
    input.pointer.push_back({PointerEvent::Kind::kUp, 84, 470});
  } else {
    input = drag_step(i - 2);
  }
  return input;
}

void run_frames(benchmark::State& state, bool with_renderer) {
  const bool strip = state.range(0) != 0;
  test::AppWorld bench;
  RunningMixer mixer;
  bench.use_mixer(mixer);
  bench.add_screen_without("room_1_sharqy_1", kReadoutStripType, "room_1_without_readout");
  std::unique_ptr<SdlRenderer> renderer;
  if (with_renderer) {
    std::string error;
    RendererOptions options;
    options.data_dir = bench.data_dir();
    renderer = make_headless_renderer(bench.sprites(), bench.fonts(), std::move(options), &error);
    if (!renderer) std::abort();
  }
  World& world = bench.world();
  world.set_renderer(renderer.get());
  world.start(strip ? "room_1_sharqy_1" : "room_1_without_readout");
  long i = 0;
  for (auto _ : state) {
    if (renderer) renderer->begin_frame(world.layout().background);
    world.run_frame(play_and_drag(i++));
    if (renderer) renderer->end_frame();
    world.finish_frame();
    mixer.mix_block();
  }
  state.counters["instances"] = static_cast<double>(world.instances().size());
  state.counters["shown"] = bench.readout().view() ? 1 : 0;
}

void BM_RoomLogicWhileALoopPlays(benchmark::State& state) { run_frames(state, false); }
BENCHMARK(BM_RoomLogicWhileALoopPlays)->ArgName("strip")->Arg(0)->Arg(1);

// The same with offscreen drawing at the design resolution.
void BM_RoomLogicAndDrawingWhileALoopPlays(benchmark::State& state) { run_frames(state, true); }
BENCHMARK(BM_RoomLogicAndDrawingWhileALoopPlays)
    ->ArgName("strip")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

// The strip's per-frame follow-up on its own, BPM changing every frame.
void BM_ReadoutUpdate(benchmark::State& state) {
  test::AppWorld bench;
  RunningMixer mixer;
  Readout readout;
  mixer.play(0, true, 1);
  readout.loop_started(0, "sngs_1");
  long i = 0;
  for (auto _ : state) {
    mixer.set_pitch(0, 0.88 + static_cast<double>(i++ % 380) / 1500);
    readout.update(mixer, &bench.rhythm_sheets());
    benchmark::DoNotOptimize(readout.view());
    mixer.mix_block();
  }
}
BENCHMARK(BM_ReadoutUpdate);

}  // namespace
}  // namespace rp::bench

BENCHMARK_MAIN();
