#include "synth/arrangement.h"

#include <algorithm>
#include <cmath>

#include "synth/random.h"
#include "synth/timing.h"

namespace rp::synth {
namespace {

bool has_voice(const Step& step, Voice voice) {
  return std::any_of(step.begin(), step.end(), [&](const SubHit& h) { return h.voice == voice; });
}

// The riq keeps its jingles going on every other step; doums become bass
// strokes, teks slaps and kas plain jingles.
Pattern derive_frame(const Pattern& drum) {
  Pattern frame;
  for (std::size_t i = 0; i < drum.size(); ++i) {
    const Step& step = drum[i];
    if (has_voice(step, Voice::kDoum)) {
      frame.push_back({{Voice::kFrameBass, 0.0, 0.8}});
    } else if (has_voice(step, Voice::kTek)) {
      frame.push_back({{Voice::kFrameSlap, 0.0, 0.8}});
    } else if (has_voice(step, Voice::kKa)) {
      frame.push_back({{Voice::kJingle, 0.0, 0.6}});
    } else if (i % 2 == 0) {
      frame.push_back({{Voice::kJingle, 0.0, 0.3}});
    } else {
      frame.emplace_back();
    }
  }
  return frame;
}

Pattern derive_claps(const Pattern& drum) {
  Pattern claps;
  for (const Step& step : drum) {
    if (has_voice(step, Voice::kTek)) {
      claps.push_back({{Voice::kClap, 0.0, 0.8}});
    } else {
      claps.emplace_back();
    }
  }
  return claps;
}

void add_ka_fill(Pattern& drum, double density, Rng& rng) {
  for (Step& step : drum) {
    double roll = rng.uniform();
    double velocity = 0.25 + 0.12 * rng.uniform();
    if (!step.empty() || roll >= density) continue;
    // Mostly ka, now and then a ghost tek, as the strong hand joins in.
    Voice voice = roll < density * 0.25 ? Voice::kTek : Voice::kKa;
    step.push_back({voice, 0.0, velocity});
  }
}

// A fill takes the last quarter of the cycle.
std::size_t fill_start(std::size_t steps) { return steps - std::max<std::size_t>(2, steps / 4); }

void apply_fill(Pattern& drum, Fill fill) {
  if (fill == Fill::kNone) return;
  const std::size_t n = drum.size();
  const std::size_t start = fill_start(n);
  for (std::size_t i = start; i < n; ++i) {
    const double rise = static_cast<double>(i - start + 1) / static_cast<double>(n - start);
    Step& step = drum[i];
    step.clear();
    switch (fill) {
      case Fill::kRoll:
        if (i + 1 == n) {
          step = {{Voice::kTek, 0.0, 0.9}};
        } else {
          for (int s = 0; s < 4; ++s) {
            step.push_back({s % 2 ? Voice::kKa : Voice::kTek, s * 0.25, 0.35 + 0.4 * rise});
          }
        }
        break;
      case Fill::kRun:
        step = {{Voice::kTek, 0.0, 0.5 + 0.4 * rise}, {Voice::kKa, 0.5, 0.4 + 0.3 * rise}};
        break;
      case Fill::kBreak:
        if (i == start) step = {{Voice::kDoum, 0.0, 1.0}};
        if (i + 1 == n) step = {{Voice::kTek, 0.0, 0.9}};
        break;
      case Fill::kDoum:
        if ((i - start) % 2 == 0)
          step = {{Voice::kDoum, 0.0, 0.7 + 0.3 * rise}};
        else
          step = {{Voice::kKa, 0.0, 0.35}};
        break;
      case Fill::kNone:
        break;
    }
  }
}

void add_flams(Pattern& drum, double chance, double step_seconds, Rng& rng) {
  const double grace = -std::min(0.3, 0.022 / step_seconds);
  for (Step& step : drum) {
    if (step.empty() || step.front().voice != Voice::kTek) continue;
    if (rng.uniform() < chance) step.push_back({Voice::kKa, grace, step.front().velocity * 0.4});
  }
}

// One player: where the loop is, and how they drift in time and force.
struct Player {
  const PlayerDrift* timing;
  const PlayerDrift* force;
  const PlayerDrift* shared;  // the other player they listen to, or none
  double spread_samples;      // SD of the timing deviations
};

struct Placement {
  std::int64_t cycle_start;
  double step_samples;
  double steps_per_beat;
  double swing;
  double accent;
};

// The metre in the hands: the downbeat a little early, beats pushed slightly,
// ghost strokes laid back. In units of the player's spread.
double feel(std::size_t step, double steps_per_beat, const SubHit& sub) {
  double lean = 0;
  if (step == 0 && sub.offset == 0.0) lean -= 0.35;
  const double beat = static_cast<double>(step) / steps_per_beat;
  if (sub.offset == 0.0 && std::abs(beat - std::round(beat)) < 1e-9) lean -= 0.1;
  if (sub.velocity < 0.5) lean += 0.4;
  if (sub.voice == Voice::kDoum) lean -= 0.15;
  return lean;
}

void place(const Pattern& pattern, const Placement& where, const Player& player, double level,
           double tune, Rng& rng, std::vector<Hit>& out) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    double step_start = where.cycle_start + i * where.step_samples;
    if (i % 2 == 1) step_start += where.swing * where.step_samples;
    for (const SubHit& sub : pattern[i]) {
      const double grid = step_start + sub.offset * where.step_samples;
      const double t = grid / kSampleRate;
      double velocity = sub.velocity;
      if (i == 0 && sub.offset == 0.0) velocity *= 1.0 + 0.25 * where.accent;
      if (sub.voice == Voice::kDoum) velocity *= 1.0 + 0.1 * where.accent;
      if (sub.velocity < 0.5) velocity *= 1.0 - 0.25 * where.accent;
      // Force drifts slowly with the player's energy, and every stroke differs.
      velocity *= level * (1.0 + 0.06 * player.force->at(t) + 0.12 * rng.bell());
      double drift = player.timing->at(t);
      if (player.shared != nullptr) drift = 0.6 * player.shared->at(t) + 0.8 * drift;
      const double motor = 3.0 * rng.bell();  // unit SD, no memory
      const double deviation =
          player.spread_samples * (0.9 * drift + 0.4 * motor + feel(i, where.steps_per_beat, sub));
      // However the accents stack, a hand has a hardest stroke.
      out.push_back({std::llround(grid + deviation), sub.voice, std::clamp(velocity, 0.02, 1.0),
                     tune * (1.0 + 0.004 * rng.symmetric())});
    }
  }
}

}  // namespace

Arrangement arrange(const Recording& rec) {
  const Variation& v = rec.variation;
  Rng rng(name_seed(rec.name) ^ (v.seed * 0x9E3779B97F4A7C15ull));
  Arrangement out;
  out.cycle_samples = rec.cycle_samples();
  out.cycles = rec.cycles;
  out.frame = v.frame;

  const Pattern& base = rec.base.drum;
  const double step_samples = static_cast<double>(out.cycle_samples) / base.size();
  const Pattern frame = rec.base.frame.empty() ? derive_frame(base) : rec.base.frame;
  const Pattern claps = rec.base.claps.empty() ? derive_claps(base) : rec.base.claps;
  // A spread of a few milliseconds, scaled by humanise_ms; none at zero.
  const double spread_ms = v.humanise_ms > 0 ? 1.2 + 0.8 * v.humanise_ms : 0.0;
  const double spread = spread_ms * 1e-3 * kSampleRate * v.timing_scale;
  const double loop_s = static_cast<double>(out.loop_samples()) / kSampleRate;
  const double finest_s = 2.0 * step_samples / kSampleRate;
  const PlayerDrift drum_time(loop_s, finest_s, rng), drum_force(loop_s, finest_s, rng);
  const PlayerDrift frame_time(loop_s, finest_s, rng), frame_force(loop_s, finest_s, rng);
  const Player drummer{&drum_time, &drum_force, nullptr, spread};
  const Player framer{&frame_time, &frame_force, &drum_time, spread * 0.8};
  // Several hands clapping, never quite together.
  const Player clappers{&frame_time, &frame_force, &drum_time, spread * 1.5};
  const double steps_per_beat =
      static_cast<double>(base.size()) / (rec.base.meter.beats * rec.base.bars);

  for (int c = 0; c < rec.cycles; ++c) {
    Placement where{c * out.cycle_samples, step_samples, steps_per_beat, v.swing, v.accent};
    Pattern drum = base;
    add_ka_fill(drum, v.ka, rng);
    if (c == rec.cycles - 1) apply_fill(drum, v.fill);
    add_flams(drum, v.flam, step_samples / kSampleRate, rng);
    place(drum, where, drummer, 1.0, v.tune, rng, out.hits);
    if (v.frame != FrameKind::kNone) {
      // Through a fill the frame player follows the goblet drum, so a break
      // stops both and the fill's strokes are not doubled on top of others.
      Pattern played = frame;
      if (c == rec.cycles - 1 && v.fill != Fill::kNone && played.size() == drum.size()) {
        const Pattern follow = derive_frame(drum);
        for (std::size_t i = fill_start(drum.size()); i < drum.size(); ++i) played[i] = follow[i];
      }
      place(played, where, framer, v.frame_level, 1.0, rng, out.hits);
    }
    if (v.claps) place(claps, where, clappers, 0.6, 1.0, rng, out.hits);
  }
  return out;
}

}  // namespace rp::synth
