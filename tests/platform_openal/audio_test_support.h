#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "ports/device.h"
#include "temp_folder.h"

namespace rp::test {

class RecordingLog : public DebugLog {
 public:
  void line(const std::string& text) override { lines.push_back(text); }
  std::vector<std::string> lines;
};

// Writes interleaved 16-bit samples through libsndfile; `format` is an
// SF_FORMAT_* major type (FLAC by default).
void write_recording(const std::filesystem::path& file, const std::vector<int16_t>& samples,
                     int sample_rate = 48000, int channels = 1, int format = 0);

std::vector<int16_t> sine(int frames, double period, double amplitude);
std::vector<int16_t> constant(int frames, int16_t value);
// Deterministic noise: any misplaced sample shows.
std::vector<int16_t> noise(int frames, std::uint32_t seed);

double rms(std::span<const int16_t> samples);
// Frequency in cycles per sample, from the first to the last rising zero
// crossing (interpolated between samples).
double measured_frequency(std::span<const int16_t> samples);

}  // namespace rp::test
