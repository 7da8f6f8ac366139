// What a practice render costs on one core: the synthesizer's whole work for
// one loop (strokes, room, levelling, click), as the app's worker runs it.
//
//   build/bench/rp_synth_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only
#include <benchmark/benchmark.h>

#include "synth/practice.h"
#include "synth/rhythm_book.h"

namespace rp::synth {
namespace {

const RhythmBook& book() {
  static const RhythmBook shipped =
      load_rhythm_book(std::filesystem::path(RP_SOURCE_DATA_DIR) / "rhythms.json");
  return shipped;
}

// The longest loop of the rhythm file at its own tempo, and Maqsum across
// the practice tempos; `args` are the BPM (0: its own) and the click.
void render(benchmark::State& state, const char* name) {
  const Recording& recording = book().recordings.at(name);
  const PracticeSettings settings{.bpm = static_cast<double>(state.range(0)),
                                  .click = state.range(1) != 0,
                                  .count_in_cycles = state.range(1) != 0 ? 1 : 0};
  double seconds = 0;
  for (auto _ : state) {
    const PracticeLoop loop = render_practice(recording, settings, book().clicks.at("klick_crash"));
    seconds = static_cast<double>(loop.loop.samples.size()) / kSampleRate;
    benchmark::DoNotOptimize(loop.loop.samples.data());
  }
  state.counters["audio_s"] = seconds;
}

BENCHMARK_CAPTURE(render, longest_r1_s14, "r1_s14")
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({60, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(render, maqsum_r1_s1, "r1_s1")
    ->Args({0, 0})
    ->Args({60, 1})
    ->Args({30, 1})
    ->Args({300, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rp::synth

BENCHMARK_MAIN();
