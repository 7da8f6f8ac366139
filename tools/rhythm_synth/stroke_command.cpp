/*
 * Renders a single stroke from command-line options and saves it as a mono float WAV. CLI11 checks
 * that the required options are there and that the instrument is known, then the velocity and seed
 * texts go through their own parsers. Rendering and writing come last, inside one try block.
 * Faults end as one line on stderr, with status 1 for those found after option parsing.
 */
#include "rhythm_synth/stroke_command.h"

#include <sndfile.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <system_error>

#include "rhythm_synth/stroke_numbers.h"
#include "synth/loop_renderer.h"

namespace rp::synth {
namespace {

// Written beside `out` and renamed into place, so that a failed write (a full
// disk) leaves no partial WAV under that name.
void write_wav_atomically(const std::string& out, const std::vector<float>& samples) {
  // The process id keeps two simultaneous runs with the same output path from writing into each
  // other's temporary file.
  const std::string temp = out + ".tmp" + std::to_string(static_cast<long>(getpid()));
  SF_INFO info{};
  info.samplerate = kSampleRate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* file = sf_open(temp.c_str(), SFM_WRITE, &info);
  if (file == nullptr) throw std::runtime_error("cannot create " + out);
  const auto frames = static_cast<sf_count_t>(samples.size());
  const bool written = sf_writef_float(file, samples.data(), frames) == frames;
  // Closing can still flush data and fail, so its result counts as much as that of the write. The
  // file must also be closed before it is renamed.
  const bool closed = sf_close(file) == 0;
  std::error_code error;
  if (written && closed) std::filesystem::rename(temp, out, error);
  if (!written || !closed || error) {
    // Clean-up is best effort: its own error is dropped, and the exception reports the failed
    // write.
    std::filesystem::remove(temp, error);
    throw std::runtime_error("cannot write " + out);
  }
}

// Returns the exit status, so a caller can report and leave in one statement.
int fail(const std::string& line) {
  std::fprintf(stderr, "rhythm_synth stroke: %s\n", line.c_str());
  return 1;
}

}  // namespace

int run_stroke_command(int argc, char** argv) {
  CLI::App app{"Renders one stroke, as the loops play it, to a 32-bit float WAV file"};
  app.name("rhythm_synth stroke");
  // Every fault of the command line in one line.
  app.failure_message([](const CLI::App*, const CLI::Error& e) {
    return std::string("rhythm_synth stroke: ") + e.what() + "\n";
  });
  std::string instrument, stroke, out;
  // Read as text and checked here: CLI11's own conversion lets "NaN" through
  // a range check and clamps a seed past 64 bits.
  std::string velocity_text;
  std::string seed_text = "1";
  bool dry = false;
  // The goblet drum is no frame drum, so it maps to kNone. The keys must match the list in the
  // membership check below, or at() would throw for an accepted name.
  const std::map<std::string, FrameKind> instruments{{"goblet", FrameKind::kNone},
                                                     {"riq", FrameKind::kRiq},
                                                     {"daf", FrameKind::kDaf},
                                                     {"bendir", FrameKind::kBendir}};
  app.add_option("--instrument", instrument, "goblet, riq, daf or bendir")
      ->required()
      ->check(CLI::IsMember({"goblet", "riq", "daf", "bendir"}));
  app.add_option("--stroke", stroke, "D T K d t k (goblet) or B S J j (frame drums)")->required();
  app.add_option("--velocity", velocity_text, "force of the stroke, 0..1.2")->required();
  app.add_option("--seed", seed_text, "variation of place and contact, 0..2^64-1 (default 1)");
  app.add_flag("--dry", dry, "leave the room out");
  app.add_option("--out", out, "WAV file to write")->required();
  CLI11_PARSE(app, argc, argv);
  // The texts are quoted in the error as typed, which shows the user exactly what was refused.
  const std::optional<double> velocity = parse_velocity(velocity_text);
  if (!velocity) {
    return fail("--velocity: \"" + velocity_text + "\" is not a number from 0 to 1.2");
  }
  // The default of "1" takes the same path as a seed from the command line.
  const std::optional<std::uint64_t> seed = parse_seed(seed_text);
  if (!seed) {
    return fail("--seed: \"" + seed_text + "\" is not a whole number from 0 to 2^64-1");
  }
  try {
    // The argument is evaluated before the call, so a stroke that fails to render never creates a
    // temporary file. The stroke text is passed on as typed.
    write_wav_atomically(out,
                         render_stroke(instruments.at(instrument), stroke, *velocity, *seed, dry));
    return 0;
  } catch (const std::exception& e) {
    return fail(e.what());
  }
}

}  // namespace rp::synth
