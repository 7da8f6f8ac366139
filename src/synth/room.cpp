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

void soften_onsets(std::vector<float>& samples) {
  const Ring ring(samples);
  Lowpass first(kAirCutoffHz), second(kAirCutoffHz);
  for (std::int64_t i = -kSampleRate / 100; i < 0; ++i) second(first(ring[i]));
  for (float& s : samples) s = static_cast<float>(second(first(s)));
}

// The reflections, through walls that absorb the highs.
std::vector<float> early_reflections(std::vector<float>& samples) {
  const Ring ring(samples);
  std::vector<float> early(samples.size());
  Lowpass wall(7000.0);
  std::array<std::int64_t, kReflections.size()> delay{};
  for (std::size_t r = 0; r < delay.size(); ++r) {
    delay[r] = std::llround(kReflections[r].ms * 1e-3 * kSampleRate);
  }
  for (std::int64_t i = -kSampleRate / 100; i < ring.length(); ++i) {
    double sum = 0;
    for (std::size_t r = 0; r < delay.size(); ++r) sum += kReflections[r].gain * ring[i - delay[r]];
    const double y = wall(sum);
    if (i >= 0) early[static_cast<std::size_t>(i)] = static_cast<float>(y);
  }
  return early;
}

}  // namespace

void add_room_ring(std::vector<float>& samples) {
  if (samples.empty()) return;
  soften_onsets(samples);
  std::vector<float> early = early_reflections(samples);
  const Ring ring(samples);
  const Ring early_ring(early);
  // The tail starts from the state the end of the loop leaves behind: the
  // network first hears the loop's last part, then the loop from its start.
  FeedbackDelayNetwork tail(kTailDecay);
  const auto preroll = static_cast<std::int64_t>(kRoomTailSeconds * kSampleRate);
  for (std::int64_t i = -preroll; i < 0; ++i) tail.tick(ring[i] + early_ring[i]);
  for (std::size_t k = 0; k < samples.size(); ++k) {
    const double wet = tail.tick(samples[k] + early[k]);
    samples[k] += static_cast<float>(early[k] + kTailLevel * wet);
  }
}

std::vector<float> in_room(std::vector<float> dry) {
  dry.resize(dry.size() + static_cast<std::size_t>(kRoomTailSeconds * kSampleRate), 0.0f);
  add_room_ring(dry);
  return dry;
}

}  // namespace rp::synth
