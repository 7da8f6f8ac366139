/*
 * Synthesises percussion strokes as float buffers from decaying sines, filtered noise and
 * envelopes. synth_voice picks a generator by voice and then softens its top end; synth_click
 * builds its sound without that filter. A generator allocates its buffer, fills it sample by
 * sample and fades both edges last. Filters and partials carry state from one sample to the next,
 * so each sound makes its own. The random source is shared by reference, so adding, dropping or
 * reordering draws changes all later noise for the same seed.
 */
#include "rhythm_synth/voices.h"

#include <cmath>
#include <numbers>

namespace rp::synth {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kDt = 1.0 / kSampleRate;

// RBJ band-pass (constant peak gain).
class Bandpass {
 public:
  Bandpass(double freq, double q) {
    double w = kTwoPi * freq * kDt;
    double alpha = std::sin(w) / (2.0 * q);
    double a0 = 1.0 + alpha;
    b0_ = alpha / a0;
    a1_ = -2.0 * std::cos(w) / a0;
    a2_ = (1.0 - alpha) / a0;
  }
  double operator()(double x) {
    // The middle input coefficient of this filter is zero and the last is -b0, so one product with
    // x - x2 covers the whole input side.
    double y = b0_ * (x - x2_) - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
  }

 private:
  double b0_, a1_, a2_;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

class Lowpass {
 public:
  // One-pole smoother: each sample moves the output by the fraction k of its distance to the
  // input, and a higher cutoff brings k nearer to 1.
  explicit Lowpass(double freq) : k_(1.0 - std::exp(-kTwoPi * freq * kDt)) {}
  double operator()(double x) { return y_ += k_ * (x - y_); }

 private:
  double k_;
  double y_ = 0;
};

// A decaying sine partial; the exponential runs as a product, not a call.
struct Partial {
  double freq, amp, tau;
  // Defaults let a partial be written as {freq, amp, tau}. Phase 0 starts it at silence, and the
  // envelope falls to about 37% after tau seconds.
  double phase = 0, env = 1;
  double next() {
    double y = amp * env * std::sin(phase);
    phase += kTwoPi * freq * kDt;
    env *= std::exp(-kDt / tau);
    return y;
  }
};

std::vector<float> buffer(double seconds) {
  return std::vector<float>(static_cast<std::size_t>(std::lround(seconds * kSampleRate)), 0.0f);
}

// Smooth onset and a fade over the last part, so a stroke never steps.
void shape_edges(std::vector<float>& out, double attack_s, double release_s) {
  const std::size_t attack = static_cast<std::size_t>(attack_s * kSampleRate);
  const std::size_t release = static_cast<std::size_t>(release_s * kSampleRate);
  // The raised cosine starts at 0 and is 0.5 halfway through. The size check protects buffers
  // shorter than the fade, and a zero-length fade skips the loop and so its division.
  for (std::size_t i = 0; i < attack && i < out.size(); ++i) {
    double x = 0.5 - 0.5 * std::cos(std::numbers::pi * i / attack);
    out[i] *= static_cast<float>(x);
  }
  for (std::size_t i = 0; i < release && i < out.size(); ++i) {
    double x = 0.5 - 0.5 * std::cos(std::numbers::pi * i / release);
    // Counts back from the end, so the very last sample is multiplied by 0.
    out[out.size() - 1 - i] *= static_cast<float>(x);
  }
}

std::vector<float> doum(double velocity, double tune, Rng& rng) {
  auto out = buffer(1.3);
  const double f_low = 92.0 * tune * (1.0 + 0.01 * rng.symmetric());
  // With f_low at 92 Hz, velocity 1 starts the sweep at 92 * 1.85 = 170.2 Hz and velocity 0 at
  // 147.2 Hz.
  const double f_high = f_low * (1.6 + 0.25 * velocity);  // harder hits bend further
  double phase = 0, bend = 1, env = 1, overtone_env = 1, thump_env = 1;
  const double bend_k = std::exp(-kDt / 0.03);
  const double env_k = std::exp(-kDt / 0.30);
  const double overtone_k = std::exp(-kDt / 0.07);
  const double thump_k = std::exp(-kDt / 0.006);
  Lowpass thump_filter(900.0);
  for (float& s : out) {
    // The pitch falls from f_high towards f_low with a 30 ms time constant: for 170.2 and 92 Hz it
    // is near 121 Hz after 30 ms.
    double f = f_low + (f_high - f_low) * bend;
    // Phase is accumulated because the frequency changes; computing it as frequency times time
    // would distort the sweep. The overtones scale this same phase and so bend along with the
    // fundamental.
    phase += kTwoPi * f * kDt;
    double body = std::sin(phase) + 0.28 * overtone_env * std::sin(1.59 * phase) +
                  0.12 * overtone_env * overtone_env * std::sin(2.14 * phase);
    double thump = thump_filter(rng.symmetric()) * thump_env;
    s = static_cast<float>(velocity * (0.8 * body * env + 1.4 * thump));
    bend *= bend_k;
    env *= env_k;
    overtone_env *= overtone_k;
    thump_env *= thump_k;
  }
  shape_edges(out, 0.0015, 0.25);
  return out;
}

// Tek and ka share a rim model: inharmonic shell modes and a noise snap.
std::vector<float> rim(double velocity, double tune, bool strong, Rng& rng) {
  auto out = buffer(0.28);
  // A factor close to tune, not a frequency: it scales all the modes below together, so their
  // ratios survive the random detuning.
  const double f = tune * (1.0 + 0.015 * rng.symmetric());
  std::vector<Partial> partials;
  if (strong) {
    partials = {{1180 * f, 0.9, 0.05},
                {2480 * f, 0.55, 0.03},
                {3710 * f, 0.4, 0.018},
                {5300 * f, 0.25, 0.01}};
  } else {
    partials = {{930 * f, 0.7, 0.04}, {1990 * f, 0.4, 0.022}, {3150 * f, 0.22, 0.014}};
  }
  Lowpass body_filter(strong ? 2500.0 : 1400.0);
  Bandpass snap_filter(strong ? 4200.0 : 2600.0, 0.9);
  const double snap_k = std::exp(-kDt / (strong ? 0.0035 : 0.005));
  double snap_env = 1;
  // Velocity acts twice on the snap, here and in the final gain, so harder strokes are brighter as
  // well as louder: the factor is 0.85 at velocity 0.5 and 1.1 at 1.
  const double brightness = 0.6 + 0.5 * velocity;
  for (float& s : out) {
    double tone = 0;
    for (Partial& p : partials) tone += p.next();
    // Both filters take the same noise sample; a second draw would make the two parts of the snap
    // unrelated.
    double noise = rng.symmetric();
    double snap = (snap_filter(noise) * brightness + 0.3 * body_filter(noise)) * snap_env;
    s = static_cast<float>(velocity * (0.55 * tone + 1.6 * snap) * (strong ? 1.0 : 0.8));
    snap_env *= snap_k;
  }
  shape_edges(out, 0.0006, 0.05);
  return out;
}

// A ring of jingles struck together: a few clashes a few ms apart, each a
// burst of band-passed noise, under one slower decay.
void add_jingles(std::vector<float>& out, double level, double centre, double tau, Rng& rng) {
  centre *= 1.0 + 0.03 * rng.symmetric();  // no two clashes ring quite alike
  Bandpass low(centre, 4.0), high(centre * 1.45, 5.0);
  double clash_at[4];
  double t = 0;
  // The first clash falls at time 0, and each later one follows after 4 ms plus a random share of
  // 6 ms.
  for (double& c : clash_at) {
    c = t;
    t += 0.004 + 0.006 * rng.uniform();
  }
  Partial shimmer[] = {{centre * 0.71, 0.15, tau * 0.8}, {centre * 0.93, 0.1, tau * 0.6}};
  // Random start phases keep the two shimmer tones from lining up the same way in each stroke.
  for (Partial& p : shimmer) p.phase = kTwoPi * rng.uniform();
  const double env_k = std::exp(-kDt / tau);
  double env = 1;
  for (std::size_t i = 0; i < out.size(); ++i) {
    double time = i * kDt;
    double clashes = 0;
    for (double c : clash_at) {
      // Before its start a clash must be skipped: the exponent would be positive and give a huge
      // gain.
      if (time >= c) clashes += std::exp(-(time - c) / 0.0035);
    }
    double noise = rng.symmetric();
    double metal = low(noise) + 0.8 * high(noise);
    double ring = 0;
    for (Partial& p : shimmer) ring += p.next();
    // Adds to what is already in the buffer. The shimmer decays by itself and again through env,
    // so a partial of 0.8 tau really fades with about 0.44 tau.
    out[i] += static_cast<float>(level * (metal * (0.5 * env + 0.9 * clashes) + ring * env));
    env *= env_k;
  }
}

// A bendir's snares rattle against the head as long as it swings.
void add_buzz(std::vector<float>& out, double level, double head_freq, Rng& rng) {
  Bandpass band(2300.0, 0.8);
  const double env_k = std::exp(-kDt / 0.12);
  double env = 1;
  for (std::size_t i = 0; i < out.size(); ++i) {
    // The absolute sine peaks twice per swing of the head, so a 78 Hz head gives 156 rattles a
    // second.
    double rattle = std::abs(std::sin(kTwoPi * head_freq * i * kDt));
    out[i] += static_cast<float>(level * env * rattle * band(rng.symmetric()) * 2.0);
    env *= env_k;
  }
}

// Adds a drum head to the buffer: a slightly detuned fundamental, an overtone that dies in about a
// third of the time, and a 5 ms filtered noise thump for the contact.
void add_membrane(std::vector<float>& out, double level, double freq, double tau, Rng& rng) {
  Partial body{freq * (1.0 + 0.01 * rng.symmetric()), 1.0, tau};
  Partial overtone{freq * 1.59, 0.3, tau * 0.35};
  Lowpass thump_filter(700.0);
  const double thump_k = std::exp(-kDt / 0.005);
  double thump_env = 1;
  for (float& s : out) {
    double thump = thump_filter(rng.symmetric()) * thump_env;
    s += static_cast<float>(level * (body.next() + overtone.next() + 1.5 * thump));
    thump_env *= thump_k;
  }
}

// The fixed character of one frame drum: frequencies in Hz, decay times in seconds, and a jingle
// level that scales the stroke's velocity.
struct FrameVoice {
  double bass_freq, bass_tau;  // centre stroke
  double slap_freq, slap_tau;  // rim stroke
  double jingle_freq, jingle_tau;
  double jingle_level;
  bool snares;
};

FrameVoice frame_voice(FrameKind kind) {
  switch (kind) {
    case FrameKind::kDaf:
      return {64.0, 0.4, 240.0, 0.06, 4600.0, 0.12, 0.35, false};
    case FrameKind::kBendir:
      return {78.0, 0.3, 820.0, 0.03, 6000.0, 0.05, 0.0, true};
    case FrameKind::kRiq:
    case FrameKind::kNone:
      break;
  }
  // Riq and kNone both end up here, so a frame stroke with no drum chosen sounds as a riq.
  return {125.0, 0.1, 430.0, 0.03, 7200.0, 0.06, 0.7, false};
}

std::vector<float> frame_stroke(Voice voice, double velocity, FrameKind kind, Rng& rng) {
  const FrameVoice fv = frame_voice(kind);
  // The centre stroke gets 0.9 s because its head rings longest, up to a 0.4 s time constant on
  // the daf.
  auto out = buffer(voice == Voice::kFrameBass ? 0.9 : 0.3);
  switch (voice) {
    case Voice::kFrameBass:
      add_membrane(out, 0.9 * velocity, fv.bass_freq, fv.bass_tau, rng);
      // For a bendir the level is 0 and this adds silence, yet it still draws from rng; skipping
      // it would change the buzz that follows.
      add_jingles(out, 0.35 * fv.jingle_level * velocity, fv.jingle_freq, fv.jingle_tau, rng);
      if (fv.snares) add_buzz(out, 0.25 * velocity, fv.bass_freq, rng);
      break;
    case Voice::kFrameSlap:
      add_membrane(out, 0.45 * velocity, fv.slap_freq, fv.slap_tau, rng);
      add_jingles(out, fv.jingle_level * velocity, fv.jingle_freq, fv.jingle_tau, rng);
      // The slap's own 820 Hz is far too fast for a rattle, so a tenth of it, 82 Hz, drives the
      // snares.
      if (fv.snares) add_buzz(out, 0.4 * velocity, fv.slap_freq * 0.1, rng);
      break;
    default:  // jingles only; a bendir has none, its snares answer a light tap
      if (fv.snares) {
        add_membrane(out, 0.15 * velocity, fv.slap_freq, 0.015, rng);
        add_buzz(out, 0.3 * velocity, fv.bass_freq, rng);
      } else {
        add_jingles(out, 0.8 * fv.jingle_level * velocity, fv.jingle_freq, fv.jingle_tau, rng);
      }
      break;
  }
  shape_edges(out, 0.0008, 0.08);
  return out;
}

// Several palms that never meet at once: short bursts and a little room.
std::vector<float> clap(double velocity, Rng& rng) {
  auto out = buffer(0.25);
  Bandpass band(1250.0 * (1.0 + 0.08 * rng.symmetric()), 1.1);
  double burst_at[4];
  double t = 0;
  for (double& b : burst_at) {
    b = t;
    t += 0.006 + 0.006 * rng.uniform();
  }
  for (std::size_t i = 0; i < out.size(); ++i) {
    double time = i * kDt;
    // A quiet 35 ms tail stands for the room; the palms add 2.5 ms bursts on top, so the envelope
    // starts at 0.25 + 1 = 1.25.
    double env = 0.25 * std::exp(-time / 0.035);
    for (double b : burst_at) {
      if (time >= b) env += std::exp(-(time - b) / 0.0025);
    }
    out[i] = static_cast<float>(velocity * 1.3 * env * band(rng.symmetric()));
  }
  shape_edges(out, 0.0005, 0.05);
  return out;
}

// Takes the air off the top, as a room and a microphone would; it also keeps
// the FLAC files small, since noise above it costs bits and adds nothing.
void soften_top(std::vector<float>& out) {
  // Two filters in series double the slope above the cutoff; each needs its own object because it
  // remembers its last output.
  Lowpass first(13000.0), second(13000.0);
  for (float& s : out) s = static_cast<float>(second(first(s)));
}

std::vector<float> strike(Voice voice, double velocity, double tune, FrameKind frame, Rng& rng) {
  switch (voice) {
    case Voice::kDoum:
      return doum(velocity, tune, rng);
    case Voice::kTek:
      return rim(velocity, tune, true, rng);
    case Voice::kKa:
      return rim(velocity, tune, false, rng);
    case Voice::kClap:
      return clap(velocity, rng);
    case Voice::kFrameBass:
    case Voice::kFrameSlap:
    case Voice::kJingle:
      return frame_stroke(voice, velocity, frame, rng);
  }
  // Reached only by a value outside the cases above, which then yields an empty buffer. Without a
  // default label, compilers can warn when a new voice is not handled.
  return {};
}

}  // namespace

std::vector<float> synth_voice(Voice voice, double velocity, double tune, FrameKind frame,
                               Rng& rng) {
  std::vector<float> out = strike(voice, velocity, tune, frame, rng);
  soften_top(out);
  return out;
}

std::vector<float> synth_click(double ms, double freq, Rng& rng) {
  auto out = buffer(ms * 1e-3);
  // All parts follow freq: at 1000 Hz the tones lie at 1000, 520 and 80 Hz, and the noise snap is
  // centred on 1600 Hz.
  Partial tones[] = {{freq, 0.8, 0.006}, {freq * 0.52, 0.5, 0.012}, {freq * 0.08, 0.4, 0.015}};
  Bandpass snap(freq * 1.6, 1.0);
  for (std::size_t i = 0; i < out.size(); ++i) {
    double tone = 0;
    for (Partial& p : tones) tone += p.next();
    out[i] = static_cast<float>(tone + 1.5 * snap(rng.symmetric()) * std::exp(-(i * kDt) / 0.002));
  }
  // The fade takes the last 30% of the click, so 20 ms ends with a 6 ms release whatever the
  // sample rate.
  shape_edges(out, 0.0003, ms * 1e-3 * 0.3);
  return out;
}

}  // namespace rp::synth
