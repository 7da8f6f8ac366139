#include "synth/loop_renderer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

#include "synth/drum_bus.h"
#include "synth/filters.h"
#include "synth/pcm16.h"
#include "synth/peak_limiter.h"
#include "synth/random.h"
#include "synth/ring.h"
#include "synth/room.h"
#include "synth/stroke_hits.h"
#include "synth/voices.h"

namespace rp::synth {
namespace {

// Level of one stroke as it leaves the instrument, before a loop is brought
// to its loudness: about the gain a typical loop gets.
constexpr double kStrokeGain = 2.0;

// A 60 ms click is metered as one 400 ms block, mostly silence. Heard as an
// event it sits this far under the loops; its body is brought up under its
// attack as the drums' is, and it is limited by no more than this.
constexpr double kClickUnderLoopsLu = 2.4;
constexpr double kClickLimitingDb = 9.0;

// The hum and hiss of a quiet room and its microphone, far under the drums:
// added to the loop as it leaves the drum bus, so that it stays where it is
// however much gain a loop needs to reach its loudness (a sparse one with
// parts left out needs tens of dB more than a full one). Its level is where
// a typical loop's levelling put it before.
void add_room_tone(std::vector<float>& x, Rng& rng) {
  constexpr double kTypicalLevellingDb = 23.0;
  Lowpass rumble(180.0), rumble2(180.0);
  const double hiss = std::pow(10.0, (-88.0 + kTypicalLevellingDb) / 20.0) * std::sqrt(3.0);
  const double hum = std::pow(10.0, (-62.0 + kTypicalLevellingDb) / 20.0) * std::sqrt(3.0);
  std::vector<float> tone(x.size());
  for (float& s : tone) {
    s = static_cast<float>(hiss * rng.symmetric() + hum * rumble2(rumble(rng.symmetric())));
  }
  remove_dc(tone);
  for (std::size_t i = 0; i < x.size(); ++i) x[i] += tone[i];
}

}  // namespace

std::uint64_t noise_seed(const Recording& recording) {
  return name_seed(recording.name) * 31 + recording.variation.seed;
}

Loop render_recording(const Recording& recording) {
  return render_arrangement(arrange(recording), noise_seed(recording));
}

Loop render_arrangement(const Arrangement& plan, std::uint64_t seed, const Overlay& overlay) {
  Loop loop;
  loop.cycle_samples = plan.cycle_samples;
  loop.cycles = plan.cycles;
  const std::int64_t length = plan.loop_samples();
  std::vector<float> ring(static_cast<std::size_t>(length), 0.0f);
  // The noise of the strokes has its own stream, so a change of timbre code
  // does not move the strokes in time.
  Rng noise(seed);
  for (const Hit& hit : plan.hits) {
    std::vector<float> wave = synth_voice(hit.voice, hit.velocity, hit.tune, plan.frame, noise);
    auto at = static_cast<std::int64_t>(Ring::wrap(hit.at, length));
    for (float s : wave) {
      ring[static_cast<std::size_t>(at)] += static_cast<float>(s * kStrokeGain);
      if (++at == length) at = 0;
    }
  }
  pick_up(ring);
  add_room_ring(ring);
  // With every part left out only the room is left: it stays as quiet as it is.
  if (!plan.hits.empty()) loop.levelling = mix_drum_bus(ring);
  add_room_tone(ring, noise);
  if (overlay) {
    overlay(ring);
    loop.levelling.limiting_db +=
        limit_peaks(ring, std::pow(10.0, (kTruePeakCeilingDbtp - 0.05) / 20.0), true);
  }
  dither_for_16_bits(ring, noise);
  loop.samples = std::move(ring);
  return loop;
}

ClickSound render_click(const Click& click) {
  Rng rng(name_seed(click.name));
  ClickSound out{synth_click(click.ms, click.freq, rng), {}};
  add_parallel_compression(out.samples);
  out.levelling = level_to_target(
      out.samples, false,
      {.target_lufs = kTargetLufs - kClickUnderLoopsLu, .most_limiting_db = kClickLimitingDb});
  return out;
}

std::vector<float> render_stroke(FrameKind instrument, const std::string& name, double velocity,
                                 std::uint64_t seed, bool dry) {
  const StrokeLayer layer =
      instrument == FrameKind::kNone ? StrokeLayer::kDrum : StrokeLayer::kFrame;
  const Pattern pattern = parse_strokes(name, layer);
  if (pattern.size() != 1 || pattern.front().size() != 1) {
    throw std::invalid_argument("'" + name + "' is not a single stroke");
  }
  const SubHit hit = pattern.front().front();
  // A ghost plays as much softer than its full stroke as the notation says.
  const std::string full(1, static_cast<char>(std::toupper(static_cast<unsigned char>(name[0]))));
  const double full_velocity = parse_strokes(full, layer).front().front().velocity;
  Rng rng(seed);
  std::vector<float> wave =
      synth_voice(hit.voice, velocity * hit.velocity / full_velocity, 1.0, instrument, rng);
  for (float& s : wave) s = static_cast<float>(s * kStrokeGain);
  pick_up(wave);
  if (!dry) wave = in_room(std::move(wave));
  remove_dc(wave);
  return wave;
}

}  // namespace rp::synth
