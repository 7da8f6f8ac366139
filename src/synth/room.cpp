#include "synth/room.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "synth/feedback_delay_network.h"
#include "synth/filters.h"
#include "synth/rhythm_types.h"
#include "synth/ring.h"

namespace rp::synth {
namespace {

struct Reflection {
  double ms;
  double gain;
};

// Floor, the near walls and a corner, as heard from a microphone close to
// the head: the direct sound stands well over them.
constexpr std::array<Reflection, 6> kReflections{
    {{2.9, 0.085}, {5.7, 0.065}, {8.3, 0.05}, {11.9, 0.04}, {15.4, 0.03}, {21.7, 0.022}}};

// A small, furnished room: the tail dies within a few tenths of a second,
// its highs sooner.
constexpr FeedbackDelayNetwork::Decay kTailDecay{.t60_low = 0.34, .t60_high = 0.1};
constexpr double kTailLevel = 0.05;

// A metre of air and a microphone that is not a point: the highest partials
// of an onset arrive a little softened, so the first fraction of a
// millisecond is rounded. Runs on the ring, warmed up on its last samples.
constexpr double kAirCutoffHz = 9000.0;

// The delays of the reflections, in samples.
std::array<std::size_t, kReflections.size()> reflection_delays() {
  std::array<std::size_t, kReflections.size()> delay{};
  for (std::size_t r = 0; r < delay.size(); ++r) {
    delay[r] = static_cast<std::size_t>(std::llround(kReflections[r].ms * 1e-3 * kSampleRate));
  }
  return delay;
}

// The ring read from `before` samples ahead of its start to its end.
std::vector<float> from_before(std::vector<float>& samples, std::int64_t before) {
  const Ring ring(samples);
  std::vector<float> out(static_cast<std::size_t>(before) + samples.size());
  for (std::int64_t i = 0; i < before; ++i) out[static_cast<std::size_t>(i)] = ring[i - before];
  std::copy(samples.begin(), samples.end(), out.begin() + before);
  return out;
}

// The reflections of `x` from sample `from` on (those before stay silent),
// through walls that absorb the highs.
std::vector<float> early_reflections(const std::vector<float>& x, std::size_t from) {
  const auto delay = reflection_delays();
  std::vector<float> early(x.size(), 0.0f);
  Lowpass wall(7000.0);
  for (std::size_t i = from; i < x.size(); ++i) {
    double sum = 0;
    for (std::size_t r = 0; r < delay.size(); ++r) sum += kReflections[r].gain * x[i - delay[r]];
    early[i] = static_cast<float>(wall(sum));
  }
  return early;
}

}  // namespace

void pick_up(std::vector<float>& samples) {
  if (samples.empty()) return;
  const Ring ring(samples);
  Lowpass first(kAirCutoffHz), second(kAirCutoffHz);
  for (std::int64_t i = -kSampleRate / 100; i < 0; ++i) second(first(ring[i]));
  for (float& s : samples) s = static_cast<float>(second(first(s)));
}

void add_room_ring(std::vector<float>& samples) {
  if (samples.empty()) return;
  // The tail starts from the state the end of the loop leaves behind: the
  // network first hears the loop's last part, then the loop from its start;
  // the walls' filter settles over 10 ms before that.
  const auto preroll = static_cast<std::size_t>(kRoomTailSeconds * kSampleRate);
  const std::size_t settle = kSampleRate / 100;
  const std::size_t before = preroll + settle + reflection_delays().back();
  std::vector<float> played = from_before(samples, static_cast<std::int64_t>(before));
  const std::vector<float> early = early_reflections(played, before - preroll - settle);
  // From `preroll` before the start on: what the network hears, then what it gives.
  std::vector<float> heard(played.begin() + static_cast<std::ptrdiff_t>(before - preroll),
                           played.end());
  for (std::size_t i = 0; i < heard.size(); ++i) heard[i] += early[before - preroll + i];
  FeedbackDelayNetwork tail(kTailDecay);
  std::vector<float> wet;
  tail.process(heard, wet);
  for (std::size_t k = 0; k < samples.size(); ++k) {
    samples[k] += static_cast<float>(early[before + k] + kTailLevel * wet[preroll + k]);
  }
}

std::vector<float> in_room(std::vector<float> dry) {
  dry.resize(dry.size() + static_cast<std::size_t>(kRoomTailSeconds * kSampleRate), 0.0f);
  add_room_ring(dry);
  return dry;
}

}  // namespace rp::synth
