#include "synth/room.h"

#include <stk/FreeVerb.h>

#include <array>
#include <cmath>
#include <cstdint>

#include "synth/filters.h"
#include "synth/rhythm_types.h"

namespace rp::synth {
namespace {

struct Reflection {
  double ms;
  double gain;
};

// Floor, the near walls and a corner, as heard from a microphone a metre off.
constexpr std::array<Reflection, 6> kReflections{
    {{2.9, 0.19}, {5.7, 0.15}, {8.3, 0.12}, {11.9, 0.1}, {15.4, 0.08}, {21.7, 0.06}}};
constexpr double kTailLevel = 1.5;

// STK's FreeVerb scales its static delay table to the sample rate each time
// one is constructed, so exactly one is built and every loop gets a copy.
const stk::FreeVerb& tail_prototype() {
  static const stk::FreeVerb prototype = [] {
    stk::Stk::setSampleRate(kSampleRate);
    stk::FreeVerb tail;
    tail.setEffectMix(1.0);  // wet only; the dry path is added here
    tail.setRoomSize(0.6);
    tail.setDamping(0.55);
    tail.setWidth(0.0);
    return tail;
  }();
  return prototype;
}

// A metre of air and a microphone that is not a point: the highest partials
// of an onset arrive a little softened, so the first fraction of a
// millisecond is rounded. Runs on the ring, warmed up on its last samples.
constexpr double kAirCutoffHz = 9000.0;

void soften_onsets(std::vector<float>& ring) {
  const auto length = static_cast<std::int64_t>(ring.size());
  Lowpass first(kAirCutoffHz), second(kAirCutoffHz);
  const std::int64_t warm = std::min<std::int64_t>(length, kSampleRate / 100);
  for (std::int64_t i = length - warm; i < length; ++i)
    second(first(ring[static_cast<std::size_t>(i)]));
  for (float& s : ring) s = static_cast<float>(second(first(s)));
}

}  // namespace

void add_room_ring(std::vector<float>& ring) {
  const auto length = static_cast<std::int64_t>(ring.size());
  if (length == 0) return;
  soften_onsets(ring);
  auto at = [&](std::int64_t i) {
    return ring[static_cast<std::size_t>(((i % length) + length) % length)];
  };

  // Walls absorb the highs: the reflections pass a gentle low-pass.
  std::vector<float> early(ring.size());
  Lowpass wall(7000.0);
  std::array<std::int64_t, kReflections.size()> delay{};
  for (std::size_t r = 0; r < delay.size(); ++r) {
    delay[r] = std::llround(kReflections[r].ms * 1e-3 * kSampleRate);
  }
  const std::int64_t settle = std::min<std::int64_t>(length, kSampleRate / 100);
  const std::int64_t reach = delay.back();
  for (std::int64_t i = -settle; i < length; ++i) {
    double sum = 0;
    if (i >= reach) {
      for (std::size_t r = 0; r < delay.size(); ++r) {
        sum += kReflections[r].gain * ring[static_cast<std::size_t>(i - delay[r])];
      }
    } else {
      for (std::size_t r = 0; r < delay.size(); ++r) sum += kReflections[r].gain * at(i - delay[r]);
    }
    const double y = wall(sum);
    if (i >= 0) early[static_cast<std::size_t>(i)] = static_cast<float>(y);
  }

  // The tail starts from the state the end of the loop leaves behind: the
  // reverb first hears the loop's last seconds, then the loop from its start.
  stk::FreeVerb tail = tail_prototype();
  const auto preroll = static_cast<std::int64_t>(kRoomTailSeconds * kSampleRate);
  for (std::int64_t i = -preroll; i < 0; ++i)
    tail.tick(at(i) + 0.5 * early[static_cast<std::size_t>(((i % length) + length) % length)]);
  for (std::int64_t i = 0; i < length; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const double wet = tail.tick(ring[k] + 0.5 * early[k]);
    ring[k] += static_cast<float>(early[k] + kTailLevel * wet);
  }
}

std::vector<float> in_room(std::vector<float> dry) {
  dry.resize(dry.size() + static_cast<std::size_t>(kRoomTailSeconds * kSampleRate), 0.0f);
  add_room_ring(dry);
  return dry;
}

}  // namespace rp::synth
