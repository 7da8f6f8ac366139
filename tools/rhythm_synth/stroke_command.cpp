#include "rhythm_synth/stroke_command.h"

#include <sndfile.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <map>
#include <stdexcept>

#include "synth/loop_renderer.h"

namespace rp::synth {

int run_stroke_command(int argc, char** argv) {
  CLI::App app{"Renders one stroke, as the loops play it, to a 32-bit float WAV file"};
  app.name("rhythm_synth stroke");
  std::string instrument, stroke, out;
  double velocity = 0.8;
  std::uint64_t seed = 1;
  bool dry = false;
  const std::map<std::string, FrameKind> instruments{{"goblet", FrameKind::kNone},
                                                     {"riq", FrameKind::kRiq},
                                                     {"daf", FrameKind::kDaf},
                                                     {"bendir", FrameKind::kBendir}};
  app.add_option("--instrument", instrument, "goblet, riq, daf or bendir")
      ->required()
      ->check(CLI::IsMember({"goblet", "riq", "daf", "bendir"}));
  app.add_option("--stroke", stroke, "D T K d t k (goblet) or B S J j (frame drums)")->required();
  app.add_option("--velocity", velocity, "force of the stroke, 0..1")
      ->required()
      ->check(CLI::Range(0.0, 1.2));
  app.add_option("--seed", seed, "variation of place and contact (default 1)");
  app.add_flag("--dry", dry, "leave the room out");
  app.add_option("--out", out, "WAV file to write")->required();
  CLI11_PARSE(app, argc, argv);
  try {
    const std::vector<float> samples =
        render_stroke(instruments.at(instrument), stroke, velocity, seed, dry);
    SF_INFO info{};
    info.samplerate = kSampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(out.c_str(), SFM_WRITE, &info);
    if (file == nullptr) throw std::runtime_error("cannot create " + out);
    const auto frames = static_cast<sf_count_t>(samples.size());
    const bool written = sf_writef_float(file, samples.data(), frames) == frames;
    if (sf_close(file) != 0 || !written) throw std::runtime_error("cannot write " + out);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "rhythm_synth stroke: %s\n", e.what());
  }
  return 1;
}

}  // namespace rp::synth
