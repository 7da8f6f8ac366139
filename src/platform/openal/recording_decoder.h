#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace rp {

// A recording decoded to 16-bit mono at the file's own sample rate.
struct DecodedRecording {
  std::vector<int16_t> samples;
  int sample_rate = 0;
  std::string error;  // empty on success; otherwise why the file gave nothing
  [[nodiscard]] bool ok() const { return error.empty(); }
  [[nodiscard]] std::size_t bytes() const { return samples.size() * sizeof(int16_t); }
};

// Reads any format libsndfile knows; several channels are averaged to one.
DecodedRecording decode_recording(const std::filesystem::path& file);

}  // namespace rp
