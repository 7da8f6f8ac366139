#include "synth/instruments.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "synth/filters.h"
#include "synth/jingles.h"
#include "synth/membrane.h"
#include "synth/resonator_bank.h"

namespace rp::synth {
namespace {

// How a hand plays one kind of stroke; contact and glide at full force.
struct StrokeShape {
  double radius;        // 0 centre, 1 rim
  double contact_hard;  // ms, at velocity 1
  double contact_soft;  // ms, at velocity 0
  double damping;       // 1 / T60 a resting hand adds
  double level;
  double glide;  // tension bend at velocity 1, frequency factor - 1
  double slap;   // share of the skin's slap noise during contact
  // The hand's contact: the level of a broadband burst that rises with the
  // onset and dies within a few contacts, and the onset's rise as the hand
  // spreads on the skin.
  double burst = 0.0;
  double rise_ms = 0.0;
  // The skin's contact at full force where it is shorter than the hand's
  // push (a palm's fingers slap before the palm is off); 0: the contact.
  double burst_contact_ms = 0.0;
  // The burst's colour for its contact, in kHz per ms of skin contact: a
  // one-pole low-pass, and a second one where flesh rolls the top off
  // faster (0: none).
  double burst_tone = 9.0;
  double burst_rolloff = 0.0;
  double burst_contacts = 4.0;  // how many contacts long the burst lasts
  double bloom = 0.0;           // how far the first swings stand over the ring
  double low_damping = 0.0;     // more of `damping` on the modes under kLowModesHz
};

constexpr double kLowModesHz = 700.0;
constexpr double kBloomMs = 1.5;

// Ceramic or metal goblet, 22 cm head, air in the bowl and neck.
constexpr HeadModel kGobletHead{.f01 = 480.0,
                                .air_loading = 0.6,
                                .stiffness = 0.002,
                                .t60 = 0.55,
                                .t60_khz = 0.4,
                                .body_hz = 100.0,
                                .body_t60 = 0.72,
                                .body_coupling = 0.3,
                                .brightness = 0.8};

StrokeShape goblet_shape(Voice voice) {
  switch (voice) {
    // The palm's burst is mostly flesh: a dark thump with a little top, so
    // the doum's onset stays under the rim strokes and jingles up there.
    case Voice::kDoum:  // flat fingers near the centre, lifted at once
      return {.radius = 0.08,
              .contact_hard = 3.5,
              .contact_soft = 8.0,
              .damping = 0.0,
              .level = 1.29,
              .glide = 0.03,
              .slap = 0.02,
              .burst = 2.4,
              .rise_ms = 1.0,
              .burst_contact_ms = 1.2,
              .burst_tone = 3.5,
              .burst_rolloff = 7.0};
    case Voice::kKa:  // the weak hand's fingertips at the rim
      return {.radius = 0.92,
              .contact_hard = 0.7,
              .contact_soft = 1.5,
              .damping = 1.1,
              .level = 0.31,
              .glide = 0.004,
              .slap = 0.1,
              .burst = 0.4,
              .rise_ms = 6.5,
              .burst_tone = 7.0,
              .bloom = 2.5,
              .low_damping = 1.4};
    // The snap is over within two contacts: bright at the onset, with no
    // hiss trailing after it.
    default:  // tek: the strong hand's ring finger snaps on the rim
      return {.radius = 0.93,
              .contact_hard = 0.6,
              .contact_soft = 1.5,
              .damping = 1.0,
              .level = 0.35,
              .glide = 0.005,
              .slap = 0.12,
              .burst = 0.8,
              .rise_ms = 6.5,
              .burst_tone = 9.0,
              .burst_contacts = 2.0,
              .bloom = 2.5,
              .low_damping = 1.5};
  }
}

struct FrameDrumModel {
  HeadModel head;     // a frame has no body: its body fields stay 0
  JingleSet jingles;  // no pairs: no jingles
  double jingle_level;
  bool snares;
  double gain;  // the head's level against the goblet drum
  StrokeShape bass, slap, tap;
};

const FrameDrumModel& frame_drum(FrameKind kind) {
  // Riq: 22 cm, tight head, five pairs of brass cymbals.
  static const FrameDrumModel riq{
      .head = {.f01 = 205.0,
               .air_loading = 0.35,
               .stiffness = 0.0006,
               .t60 = 0.35,
               .t60_khz = 0.15,
               .brightness = 0.3},
      .jingles = {.partials = {3350, 4920, 5040, 6420, 6830, 8270, 9650, 11100, 11420},
                  .pairs = 5,
                  .t60 = 0.06,
                  .detune = 0.007,
                  .rise_s = 0.018,
                  .settle_s = 0.1,
                  .click_hz = 7000.0,
                  .click_level = 2.0,
                  .tilt = -0.15},
      .jingle_level = 0.17,
      .snares = false,
      .gain = 0.35,
      .bass = {.radius = 0.15,
               .contact_hard = 3.0,
               .contact_soft = 7.0,
               .damping = 1.5,
               .level = 0.8,
               .glide = 0.01,
               .slap = 0.02},
      .slap = {.radius = 0.9,
               .contact_hard = 0.4,
               .contact_soft = 1.2,
               .damping = 3.0,
               .level = 0.7,
               .glide = 0.003,
               .slap = 0.25},
      .tap = {.radius = 0.95,
              .contact_hard = 1.2,
              .contact_soft = 2.5,
              .damping = 6.0,
              .level = 0.057,
              .glide = 0.0,
              .slap = 0.1}};
  // Daf: 50 cm, deep, rings of metal inside the frame.
  static const FrameDrumModel daf{.head = {.f01 = 68.0,
                                           .air_loading = 0.5,
                                           .stiffness = 0.0004,
                                           .t60 = 0.7,
                                           .t60_khz = 0.18,
                                           .brightness = 0.2},
                                  .jingles = {.partials = {2450, 3620, 4710, 5930, 7340, 8810},
                                              .pairs = 4,
                                              .t60 = 0.02,
                                              .detune = 0.004,
                                              .rise_s = 0.018,
                                              .settle_s = 0.1,
                                              .click_hz = 9500.0,
                                              .click_level = 4.5,
                                              .tilt = -0.5},
                                  .jingle_level = 0.185,
                                  .snares = false,
                                  .gain = 0.33,
                                  .bass = {.radius = 0.2,
                                           .contact_hard = 4.0,
                                           .contact_soft = 9.0,
                                           .damping = 0.3,
                                           .level = 1.0,
                                           .glide = 0.012,
                                           .slap = 0.02},
                                  .slap = {.radius = 0.92,
                                           .contact_hard = 0.5,
                                           .contact_soft = 1.4,
                                           .damping = 1.0,
                                           .level = 0.7,
                                           .glide = 0.003,
                                           .slap = 0.25},
                                  .tap = {.radius = 0.95,
                                          .contact_hard = 1.5,
                                          .contact_soft = 3.0,
                                          .damping = 4.0,
                                          .level = 0.03,
                                          .glide = 0.0,
                                          .slap = 0.1}};
  // Bendir: 40 cm, thin head, gut snares across the inside.
  static const FrameDrumModel bendir{
      .head = {.f01 = 88.0,
               .air_loading = 0.45,
               .stiffness = 0.0004,
               .t60 = 0.6,
               .t60_khz = 0.16,
               .brightness = 0.2},
      .jingles = {.partials = {}, .pairs = 0, .t60 = 0.0, .detune = 0.0},
      .jingle_level = 0.0,
      .snares = true,
      .gain = 0.2,
      .bass = {.radius = 0.2,
               .contact_hard = 2.5,
               .contact_soft = 8.0,
               .damping = 0.3,
               .level = 1.0,
               .glide = 0.01,
               .slap = 0.02},
      .slap = {.radius = 0.9,
               .contact_hard = 0.5,
               .contact_soft = 2.2,
               .damping = 1.0,
               .level = 0.7,
               .glide = 0.003,
               .slap = 0.25},
      .tap = {.radius = 0.9,
              .contact_hard = 1.2,
              .contact_soft = 2.5,
              .damping = 2.0,
              .level = 0.3,
              .glide = 0.0,
              .slap = 0.1}};
  switch (kind) {
    case FrameKind::kDaf:
      return daf;
    case FrameKind::kBendir:
      return bendir;
    default:
      return riq;
  }
}

std::vector<Resonance> struck_modes(const HeadModel& head, double tune, const StrokeShape& shape,
                                    double force, Rng& rng, Strike& strike) {
  // No two strokes land on the same spot or with the same contact. Near the
  // rim a hand finds the edge by feel, so the spread narrows towards it.
  const double spread = 0.005 + 0.1 * (1.0 - shape.radius);
  strike.radius = std::clamp(shape.radius + spread * rng.symmetric(), 0.0, 0.97);
  const double contact_ms = shape.contact_soft + (shape.contact_hard - shape.contact_soft) * force;
  strike.contact_s = contact_ms * 1e-3 * (1.0 + 0.2 * rng.symmetric());
  // A hand rests a little more or less, and lands off the microphone's line.
  strike.damping = shape.damping * (1.0 + 0.3 * rng.symmetric());
  strike.angle = 0.5 * rng.symmetric();
  strike.glide = shape.glide * force * force;
  std::vector<Resonance> modes = head_modes(head, tune, strike);
  // The head is never quite the same twice: each mode's phase against the
  // others, its tuning and its ring drift from stroke to stroke.
  for (Resonance& m : modes) {
    m.phase += 0.8 * rng.symmetric();
    m.freq *= 1.0 + 0.004 * rng.symmetric();
    m.t60 *= 1.0 + 0.15 * rng.symmetric();
    // Fingers left at the rim mute the lowest modes most.
    const double low = std::clamp(1.0 - m.freq / kLowModesHz, 0.0, 1.0);
    m.t60 = 1.0 / (1.0 / m.t60 + strike.damping * shape.low_damping * low);
  }
  return modes;
}

// Energy a force pulse of `contact_s` leaves in the modes: each mode hears
// the raised cosine's spectrum at its frequency, and rings for its T60.
double excited_energy(const std::vector<Resonance>& modes, double contact_s) {
  double energy = 0;
  for (const Resonance& m : modes) {
    const double x = m.freq * contact_s;
    const double sinc = x < 1e-9 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
    const double pulse = std::abs(1.0 - x * x) < 1e-6 ? 0.5 : sinc / (1.0 - x * x);
    energy += m.gain * m.gain * pulse * pulse * m.t60;
  }
  return energy;
}

// A hand's force saturates: past a moderate stroke, more effort shortens the
// contact (brighter) far more than it raises the head's swing.
double hand_level(double velocity) {
  constexpr double kKnee = 0.6;
  const double v = std::max(0.0, velocity);
  if (v <= kKnee) return std::pow(v, 0.6);
  return std::pow(kKnee, 0.6) * std::pow(v / kKnee, 0.2);
}

// The head's answer to one hand: a force pulse through its modes, and the
// slap of skin on skin while they touch.
std::vector<float> strike_head(const HeadModel& head, double tune, const StrokeShape& shape,
                               double velocity, Rng& rng, double tail_s = 0.0) {
  const double force = std::clamp(velocity, 0.0, 1.0);
  Strike strike{};
  const std::vector<Resonance> modes = struck_modes(head, tune, shape, force, rng, strike);
  ResonatorBank bank(modes, {strike.glide, 0.025});
  std::vector<float> pulse = contact_pulse(strike.contact_s);
  // Level grows a little slower than force: a harder stroke spends more of
  // itself in the high modes, which die faster.
  // A soft stroke's long contact leaves the high modes out; the ear hears it
  // darker, but not as much quieter as the lost energy alone would make it.
  const double dark = excited_energy(modes, shape.contact_hard * 1e-3) /
                      std::max(1e-30, excited_energy(modes, strike.contact_s));
  const double amplitude = shape.level * hand_level(velocity) * 0.05 * std::pow(dark, 0.4);
  for (float& p : pulse) p *= static_cast<float>(amplitude);
  const double length = strike.contact_s + std::min(2.0, std::max(bank.ring_seconds(), tail_s));
  std::vector<float> out(static_cast<std::size_t>(length * kSampleRate), 0.0f);
  bank.render(pulse, out);
  const auto rise =
      static_cast<std::size_t>(shape.rise_ms * (1.0 + 0.1 * rng.symmetric()) * 1e-3 * kSampleRate);
  auto rising = [rise](std::size_t i) {
    return i >= rise ? 1.0 : 0.5 - 0.5 * std::cos(std::numbers::pi * i / rise);
  };
  // The head's first swings once the hand is off: a bloom over the
  // rise's end that dies within a few milliseconds, the loudest moment of
  // a rim stroke.
  const double bloom_fall = kBloomMs * 1e-3 * kSampleRate;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double after = i > rise ? static_cast<double>(i - rise) / bloom_fall : 0.0;
    if (after > 12.0) break;
    const double r = rising(i);
    out[i] *= static_cast<float>(r * (1.0 + shape.bloom * r * std::exp(-after)));
  }
  // The contact burst: skin on skin, the shorter the contact the brighter,
  // up to the highest frequencies for a snapped rim stroke.
  const double skin_s =
      shape.burst_contact_ms > 0
          ? shape.burst_contact_ms * 1e-3 * strike.contact_s / (shape.contact_hard * 1e-3)
          : strike.contact_s;
  const auto burst_len = static_cast<std::size_t>(std::max(0.002, shape.burst_contacts * skin_s) *
                                                  (1.0 + 0.25 * rng.symmetric()) * kSampleRate);
  const double burst = shape.burst * shape.level * hand_level(velocity) * force * 0.2 *
                       (1.0 + 0.3 * rng.symmetric());
  const double skin_contact = std::max(1e-4, skin_s);
  Lowpass contact_tone(shape.burst_tone / skin_contact);
  Lowpass flesh(shape.burst_rolloff / skin_contact);
  for (std::size_t i = 0; i < burst_len && i < out.size(); ++i) {
    const double x = static_cast<double>(i) / burst_len;
    const double env = std::sin(std::numbers::pi * std::sqrt(x)) * (1.0 - x);
    double noise = contact_tone(rng.symmetric());
    if (shape.burst_rolloff > 0) noise = flesh(noise);
    out[i] += static_cast<float>(burst * env * noise);
  }
  Bandpass skin(1800.0 / std::max(0.3, strike.contact_s * 1e3), 0.7);
  const double slap = shape.slap * amplitude * 4.0;
  for (std::size_t i = 0; i < pulse.size() * 2 && i < out.size(); ++i) {
    const double env = std::sin(std::numbers::pi * i / (pulse.size() * 2.0));
    out[i] += static_cast<float>(slap * env * skin(rng.symmetric()));
  }
  return out;
}

// Snares lie on the head and are thrown off by it: they buzz whenever the
// head swings further than their rest, for as long as it does, and the
// harder the stroke, the longer and louder.
void add_snares(std::vector<float>& out, Rng& rng) {
  Lowpass motion(400.0);
  Bandpass buzz(2600.0, 0.9);
  Bandpass body(5200.0, 1.4);
  constexpr double kRest = 0.02;
  for (float& s : out) {
    const double swing = std::max(0.0, std::abs(motion(s)) - kRest);
    const double noise = rng.symmetric();
    s += static_cast<float>(swing * 2.5 * (buzz(noise) + 0.5 * body(noise)));
  }
}

}  // namespace

std::vector<float> goblet_stroke(Voice voice, double velocity, double tune, Rng& rng) {
  return strike_head(kGobletHead, tune, goblet_shape(voice), velocity, rng);
}

std::vector<double> goblet_mode_freqs(Voice voice, double tune) {
  const StrokeShape shape = goblet_shape(voice);
  const Strike strike{
      .radius = shape.radius, .contact_s = 1e-3, .damping = shape.damping, .glide = 0.0};
  std::vector<double> freqs;
  for (const Resonance& m : head_modes(kGobletHead, tune, strike)) freqs.push_back(m.freq);
  return freqs;
}

std::vector<float> frame_stroke(Voice voice, double velocity, FrameKind kind, Rng& rng) {
  const FrameDrumModel& drum = frame_drum(kind);
  const StrokeShape& shape = voice == Voice::kFrameBass   ? drum.bass
                             : voice == Voice::kFrameSlap ? drum.slap
                                                          : drum.tap;
  const double tail = drum.jingles.pairs > 0 ? jingle_seconds(drum.jingles) : 0.0;
  std::vector<float> out = strike_head(drum.head, 1.0, shape, velocity, rng, tail);
  if (drum.snares) add_snares(out, rng);
  for (float& s : out) s = static_cast<float>(s * drum.gain);
  if (drum.jingles.pairs > 0) {
    // A rim stroke or a shake throws the jingles harder than a centre stroke.
    const double throw_share = voice == Voice::kFrameBass ? 0.35 : 1.0;
    const double energy = std::clamp(velocity, 0.0, 1.2) * throw_share;
    add_jingles(out, drum.jingles, energy, drum.jingle_level * energy, rng);
  }
  return out;
}

}  // namespace rp::synth
