#pragma once

// Helpers for the readout checks: what the rhythm data says of a recording,
// and where its voice must stand, worked out from the trace's own calls.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "headless_run.h"

namespace rp::test {

inline constexpr double kBlockFrames = 800;  // samples mixed after each frame

// The recording a pad plays, by the catalogue.
inline std::string recording_of(const std::string& pad) {
  std::ifstream in(source_data_dir() / "catalogue.json");
  const Json catalogue = Json::parse(in);
  for (const Json& row : catalogue.at("pads")) {
    if (row.at("pad_type") == pad) return row.at("recording");
  }
  ADD_FAILURE() << "no pad " << pad;
  return {};
}

// What the rhythm data says of the recording that a pad plays.
struct Rhythm {
  std::string name;
  std::string meter;
  double bpm = 0;
  int cycles = 0;
  int steps = 0;
};

inline Rhythm rhythm_of(const std::string& pad) {
  const std::string recording = recording_of(pad);
  std::ifstream rhythms_in(source_data_dir() / "rhythms.json");
  const Json doc = Json::parse(rhythms_in);
  const Json& entry = doc.at("recordings").at(recording);
  const Json& base = doc.at("bases").at(entry.at("base").get<std::string>());
  std::istringstream strokes(base.at("strokes").get<std::string>());
  int steps = 0;
  for (std::string word; strokes >> word;) steps += word != "|";
  return {base.at("name"), base.at("meter"), entry.at("bpm"), entry.at("cycles"), steps};
}

// Sample frames of a sound file (the generated recordings by default).
inline std::int64_t frames_of(const std::filesystem::path& file) {
  SF_INFO info{};
  std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> f(sf_open(file.c_str(), SFM_READ, &info), sf_close);
  if (!f) ADD_FAILURE() << file << ": " << sf_strerror(nullptr);
  return info.frames;
}

inline std::int64_t recording_frames(const std::string& pad) {
  return frames_of(std::filesystem::path(RP_RECORDINGS_DIR) / (recording_of(pad) + ".flac"));
}

// The rate `sound` plays at in each frame from `from` on: the factor last
// set for it at or before that frame's end, as the trace's calls show.
inline std::vector<double> rates_from(const HeadlessRun& run, int sound, long from) {
  std::vector<double> rates;
  std::optional<double> rate;
  for (long f = 0; f <= run.last_frame(); ++f) {
    for (const Json& call : run.calls(f, "pitch")) {
      if (call.at("sound") == sound) rate = call.at("value").get<double>();
    }
    if (f >= from) rates.push_back(rate.value_or(1.0));
  }
  return rates;
}

// The step of the cycle at `frame` of a loop of `length` frames that holds
// `cycles` cycles of `steps` steps.
inline int step_at(double frame, std::int64_t length, int cycles, int steps) {
  const double loop = std::fmod(frame, static_cast<double>(length));
  const double cycle = static_cast<double>(length) / cycles;
  return static_cast<int>(std::fmod(loop, cycle) / cycle * steps);
}

// Steps apart on the ring of one cycle.
inline int ring_distance(int a, int b, int steps) {
  const int d = std::abs(a - b) % steps;
  return std::min(d, steps - d);
}

// A drag of the tempo knob from its placed x to `x` (clamped to the travel
// by the app), in frames `from` to `from + 2`, on the knob's own row.
inline std::string tempo_drag(long from, double x) {
  const double kTempoY = placed_y("room_1_sharqy_1", "slider_pitch");
  std::ostringstream s;
  s << from << " down 350 " << kTempoY << '\n'
    << from + 1 << " move " << x << ' ' << kTempoY << '\n'
    << from + 2 << " up " << x << ' ' << kTempoY << '\n';
  return s.str();
}

}  // namespace rp::test
