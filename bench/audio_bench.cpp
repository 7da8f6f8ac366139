// Loop seams through the real mixer, and the delay from a press to sound.
//
//   build/bench/rp_audio_bench seams RECORDINGS_DIR SOUNDS_JSON
//       Every recording looped through the OpenAL loopback mixer at the
//       factors 0.88, 1 and 17/15: the largest step between consecutive
//       output samples across the seam, against the largest step inside.
//   build/bench/rp_audio_bench press WAV FRAME
//       Samples from the start of FRAME's block to the first non-silent
//       sample of a headless run's --audio-out file.
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "platform/openal/openal_mixer.h"
#include "platform/sndfile/recording_decoder.h"

namespace rp {
namespace {

constexpr int kSilence = 64;  // |sample| below this counts as silent

class QuietLog : public DebugLog {
 public:
  void line(const std::string& text) override { std::cerr << text << '\n'; }
};

int max_step(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
  int best = 0;
  for (std::size_t i = std::max<std::size_t>(from, 1); i < to && i < s.size(); ++i) {
    best = std::max(best, std::abs(s[i] - s[i - 1]));
  }
  return best;
}

int seams(const std::string& dir, const std::string& sounds_file) {
  std::ifstream in(sounds_file);
  const auto doc = nlohmann::json::parse(in);
  SoundBankConfig config;
  for (const auto& e : doc.at("sounds")) {
    const auto index = e.at("index").get<std::size_t>();
    if (config.names.size() <= index) config.names.resize(index + 1);
    config.names[index] = e.at("name").get<std::string>();
  }
  config.folders = {dir};
  QuietLog log;
  const double factors[] = {0.88, 1.0, 17.0 / 15.0};
  int worse = 0;
  int loops = 0;
  double worst_ratio[3] = {0, 0, 0};
  for (std::size_t sound = 0; sound < config.names.size(); ++sound) {
    const std::string& name = config.names[sound];
    if (name.empty() || name == "klick_crash") continue;
    const DecodedRecording rec = decode_recording(std::filesystem::path(dir) / (name + ".flac"));
    if (!rec.ok()) {
      std::cerr << name << ": " << rec.error << '\n';
      return 1;
    }
    ++loops;
    for (int f = 0; f < 3; ++f) {
      auto mixer = OpenAlMixer::open_loopback(config, log);
      if (!mixer) return 1;
      mixer->set_pitch(static_cast<int>(sound), factors[f]);
      mixer->play(static_cast<int>(sound), true, 1);
      // Render one and a half loop lengths at this factor.
      const auto length = static_cast<std::size_t>(rec.samples.size() / factors[f]);
      std::vector<std::int16_t> out(length + length / 2);
      for (std::size_t at = 0; at < out.size(); at += 800) {
        const int n = static_cast<int>(std::min<std::size_t>(800, out.size() - at));
        mixer->render(out.data() + at, n);
      }
      // The steps where the loop wraps (a fractional place at factors other
      // than 1), against every step of one whole pass.
      const int across = max_step(out, length - 2, length + 3);
      const int inside = max_step(out, 1, length - 2);
      const double ratio = inside > 0 ? static_cast<double>(across) / inside : 0;
      worst_ratio[f] = std::max(worst_ratio[f], ratio);
      if (across > inside) {
        ++worse;
        std::cout << name << " at " << factors[f] << ": seam step " << across << " > inside "
                  << inside << '\n';
      }
    }
  }
  std::cout << loops << " loops x 3 factors; seams worse than inside: " << worse << '\n';
  for (int f = 0; f < 3; ++f) {
    std::cout << "factor " << factors[f]
              << ": largest seam step / largest inside step = " << worst_ratio[f] << '\n';
  }
  return worse == 0 ? 0 : 2;
}

int press(const std::string& wav, long frame) {
  SF_INFO info{};
  SNDFILE* file = sf_open(wav.c_str(), SFM_READ, &info);
  if (file == nullptr) {
    std::cerr << wav << ": " << sf_strerror(nullptr) << '\n';
    return 1;
  }
  std::vector<short> samples(static_cast<std::size_t>(info.frames * info.channels));
  sf_readf_short(file, samples.data(), info.frames);
  sf_close(file);
  const std::size_t start = static_cast<std::size_t>(800 * (frame - 1)) * info.channels;
  for (std::size_t i = start; i < samples.size(); ++i) {
    if (std::abs(samples[i]) >= kSilence) {
      std::cout << "first non-silent sample " << (i - start) / info.channels
                << " samples after the start of frame " << frame << "'s block\n";
      return 0;
    }
  }
  std::cout << "silent after frame " << frame << '\n';
  return 2;
}

}  // namespace
}  // namespace rp

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "seams" && argc == 4) return rp::seams(argv[2], argv[3]);
  if (mode == "press" && argc == 4) return rp::press(argv[2], std::atol(argv[3]));
  std::cerr << "usage: rp_audio_bench seams RECORDINGS_DIR SOUNDS_JSON | press WAV FRAME\n";
  return 2;
}
