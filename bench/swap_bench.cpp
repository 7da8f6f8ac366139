// When a made loop's swap is heard, on the loopback mixer as headless runs
// mix it (800 samples a frame, the swap asked before a frame's block).
//
//   build/bench/rp_swap_bench
//       For asks at many places in a cycle, at the factors 0.88, 1 and
//       17/15: samples from the ask to the first sample of the new loop,
//       against the samples from the ask to the old loop's next cycle
//       boundary; and the largest sample step at the change against the
//       largest inside a cycle.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>

#include "audio_test_support.h"
#include "platform/openal/openal_mixer.h"

namespace rp {
namespace {

constexpr int kBlock = 800;
// One 4/4 bar at 111 BPM; the new loop is the same bar at 90 BPM.
constexpr std::int64_t kOldCycle = 103784;
constexpr std::int64_t kNewCycle = 128000;

using Samples = std::vector<std::int16_t>;

class QuietLog : public DebugLog {
 public:
  void line(const std::string& text) override { std::cerr << text << '\n'; }
};

// A tone with a noise floor, continuous across its own seam, so that a step
// at the change shows only where the swap itself misplaces a sample.
Samples loop_like(std::int64_t frames, double period, std::uint32_t seed) {
  Samples tone = test::sine(static_cast<int>(frames), period, 12000);
  const Samples hiss = test::noise(static_cast<int>(frames), seed);
  for (std::size_t i = 0; i < tone.size(); ++i)
    tone[i] = static_cast<std::int16_t>(tone[i] + hiss[i] / 64);
  return tone;
}

int max_step(const Samples& s, std::size_t from, std::size_t to) {
  int best = 0;
  for (std::size_t i = std::max<std::size_t>(from, 1); i < to && i < s.size(); ++i) {
    best = std::max(best, std::abs(s[i] - s[i - 1]));
  }
  return best;
}

struct Run {
  Samples out;
  Samples without;  // the same run with no swap
};

Run run(double rate, int ask_block, const MadeLoop& old_loop, const MadeLoop& new_loop,
        int blocks) {
  QuietLog log;
  Run r;
  for (const bool swap : {true, false}) {
    auto mixer = OpenAlMixer::open_loopback({{"made"}, {}}, log);
    if (!mixer) std::exit(1);
    mixer->set_pitch(0, rate);
    mixer->play_made(0, old_loop, MadeLoop{}, 1);
    Samples& out = swap ? r.out : r.without;
    out.resize(static_cast<std::size_t>(blocks) * kBlock);
    for (int b = 0; b < blocks; ++b) {
      if (swap && b == ask_block) mixer->swap_at_cycle(0, new_loop);
      mixer->render(out.data() + static_cast<std::size_t>(b) * kBlock, kBlock);
    }
  }
  return r;
}

int swaps() {
  const auto old_samples =
      std::make_shared<const Samples>(loop_like(2 * kOldCycle, kOldCycle / 216.0, 3));
  const auto new_samples =
      std::make_shared<const Samples>(loop_like(2 * kNewCycle, kNewCycle / 216.0, 5));
  const MadeLoop old_loop{old_samples, kOldCycle, 1};
  const MadeLoop new_loop{new_samples, kNewCycle, 90.0 / 111};
  const double factors[] = {0.88, 1.0, 17.0 / 15.0};
  constexpr int kAsks = 40;
  int late = 0;
  for (const double factor : factors) {
    // The library steps through a source in 1/4096 of a frame.
    const double rate = std::lround(static_cast<float>(factor) * 4096.0f) / 4096.0;
    long worst_error = 0;
    int following = 0;
    double worst_ratio = 0;
    for (int a = 0; a < kAsks; ++a) {
      // Asks spread over two cycles, at block starts as the frame loop asks.
      const int ask_block = 1 + static_cast<int>(a * (2.0 * kOldCycle / rate / kBlock) / kAsks);
      const double ask_frame = ask_block * kBlock * rate;  // in the old loop's frames
      const double boundary =
          std::ceil(ask_frame / static_cast<double>(kOldCycle)) * static_cast<double>(kOldCycle);
      const long to_boundary = std::lround((boundary - ask_frame) / rate);
      const int blocks = ask_block + static_cast<int>((boundary - ask_frame) / rate / kBlock) +
                         static_cast<int>(kOldCycle / rate / kBlock) + 4;
      const Run r = run(factor, ask_block, old_loop, new_loop, blocks);
      const std::size_t ask = static_cast<std::size_t>(ask_block) * kBlock;
      std::size_t heard = ask;
      while (heard < r.out.size() && r.out[heard] == r.without[heard]) ++heard;
      const long delay = static_cast<long>(heard - ask);
      const long error = delay - to_boundary;
      if (std::abs(error) > 2) {
        // Gone over at the boundary after: the next one was already queued.
        if (std::abs(error - std::lround(kOldCycle / rate)) <= 2) {
          ++following;
        } else {
          ++late;
          std::cout << "factor " << factor << ", ask at sample " << ask << ": heard after " << delay
                    << ", the boundary after " << to_boundary << '\n';
        }
        continue;
      }
      worst_error = std::max(worst_error, std::abs(error));
      const int across = max_step(r.out, heard - 2, heard + 3);
      const int inside = max_step(r.out, ask, heard - 2);
      worst_ratio = std::max(worst_ratio, inside > 0 ? static_cast<double>(across) / inside : 0);
    }
    std::cout << "factor " << factor << ": " << kAsks << " asks; heard at the next boundary within "
              << worst_error << " samples: " << kAsks - following
              << ", at the one after: " << following
              << "; largest step at the change / inside = " << worst_ratio << '\n';
  }
  return late == 0 ? 0 : 2;
}

}  // namespace
}  // namespace rp

int main() { return rp::swaps(); }
