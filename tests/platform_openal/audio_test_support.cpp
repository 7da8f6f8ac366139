/*
 * Makes test recordings and measures rendered audio. The generators return mono 16-bit samples,
 * write_recording() stores samples as a sound file, and rms() and measured_frequency() reduce
 * rendered output to a level or a pitch that a test can compare.
 */
#include "audio_test_support.h"

#include <sndfile.h>

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace rp::test {

void write_recording(const std::filesystem::path& file, const std::vector<int16_t>& samples,
                     int sample_rate, int channels, int format) {
  SF_INFO info{};
  info.samplerate = sample_rate;
  info.channels = channels;
  info.format = (format == 0 ? SF_FORMAT_FLAC : format) | SF_FORMAT_PCM_16;
  SNDFILE* handle = sf_open(file.c_str(), SFM_WRITE, &info);
  if (handle == nullptr) throw std::runtime_error("cannot write fixture " + file.string());
  // The count is in frames, not samples: 96000 interleaved stereo values are 48000 frames.
  sf_writef_short(handle, samples.data(), static_cast<sf_count_t>(samples.size() / channels));
  sf_close(handle);
}

std::vector<int16_t> sine(int frames, double period, double amplitude) {
  std::vector<int16_t> out(frames);
  for (int i = 0; i < frames; ++i) {
    out[i] =
        static_cast<int16_t>(std::lround(amplitude * std::sin(2 * std::numbers::pi * i / period)));
  }
  return out;
}

std::vector<int16_t> constant(int frames, int16_t value) {
  return std::vector<int16_t>(frames, value);
}

std::vector<int16_t> noise(int frames, std::uint32_t seed) {
  std::vector<int16_t> out(frames);
  for (int i = 0; i < frames; ++i) {
    seed = seed * 1664525u + 1013904223u;
    // The top 15 bits give 0 to 32767, so samples run from -16384 to 16383.
    out[i] = static_cast<int16_t>(static_cast<int>(seed >> 17) - 16384);
  }
  return out;
}

double rms(std::span<const int16_t> samples) {
  double sum = 0;
  for (int16_t s : samples) sum += static_cast<double>(s) * s;
  return samples.empty() ? 0 : std::sqrt(sum / samples.size());
}

double measured_frequency(std::span<const int16_t> samples) {
  double first = -1;
  double last = -1;
  int crossings = 0;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    if (samples[i - 1] < 0 && samples[i] >= 0) {
      // From -100 at index 4 to 300 at index 5, the line meets zero at 4 + 100 / 400 = 4.25.
      double t = (i - 1) + static_cast<double>(-samples[i - 1]) / (samples[i] - samples[i - 1]);
      if (first < 0) first = t;
      last = t;
      ++crossings;
    }
  }
  // Three crossings at 10, 110 and 210 enclose two cycles: 2 / 200 = 0.01. Fewer than two enclose
  // none, hence 0.
  return crossings < 2 ? 0 : (crossings - 1) / (last - first);
}

}  // namespace rp::test
