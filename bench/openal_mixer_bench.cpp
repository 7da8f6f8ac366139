// Cost of one frame's audio block and of decoding one recording.
#include <benchmark/benchmark.h>

#include "audio_test_support.h"
#include "platform/openal/openal_mixer.h"
#include "platform/sndfile/recording_decoder.h"

namespace rp {
namespace {

// Times two audio costs separately: mixing one block of looping voices, and decoding a FLAC file.
// Both use one synthesized recording, written to a temporary folder on first use and kept for the
// process, so making it stays outside the timed loops.
constexpr int kBlock = 800;
constexpr int kSixSeconds = 6 * 48000;

// A tone with a noise floor: closer to a drum loop than either alone, for FLAC.
std::vector<int16_t> loop_like() {
  auto tone = test::sine(kSixSeconds, 109.3, 12000);
  auto hiss = test::noise(kSixSeconds, 3);
  // Dividing by 8 limits 16-bit noise to 4096 either way, so with a tone of 12000 the sum stays
  // near 16100 and the cast cannot wrap.
  for (int i = 0; i < kSixSeconds; ++i) tone[i] = static_cast<int16_t>(tone[i] + hiss[i] / 8);
  return tone;
}

struct Fixture {
  test::TempFolder folder;
  Fixture() { test::write_recording(folder.path() / "loop.flac", loop_like()); }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_RenderBlock(benchmark::State& state) {
  const int voices = static_cast<int>(state.range(0));
  const double pitch = state.range(1) == 0 ? 1.0 : 17.0 / 15.0;
  test::RecordingLog log;
  auto mixer = OpenAlMixer::open_loopback(SoundBankConfig{{"loop"}, {fixture().folder.path()}}, log,
                                          MixerOptions{voices, 192});
  if (!mixer) {
    state.SkipWithError("no loopback device");
    return;
  }
  for (int v = 0; v < voices; ++v) mixer->play(0, true, 1);
  mixer->set_pitch(0, pitch);
  // The low gain leaves headroom: 32 voices peaking together at 16100 * 0.02 = 322 add up to about
  // 10300, below the 16-bit limit.
  mixer->set_gain(0, 0.02, 0);
  std::vector<int16_t> out(kBlock);
  for (auto _ : state) {
    mixer->render(out.data(), kBlock);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_RenderBlock)->ArgsProduct({{1, 32}, {0, 1}})->ArgNames({"voices", "pitched"});

void BM_DecodeSixSecondFlac(benchmark::State& state) {
  auto file = fixture().folder.path() / "loop.flac";
  for (auto _ : state) benchmark::DoNotOptimize(decode_recording(file));
}
BENCHMARK(BM_DecodeSixSecondFlac)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rp

BENCHMARK_MAIN();
