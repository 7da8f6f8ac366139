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
  std::string note;   // a success worth one log line (cut at the bound)
  [[nodiscard]] bool ok() const { return error.empty(); }
  [[nodiscard]] std::size_t bytes() const { return samples.size() * sizeof(int16_t); }
};

// What one recording may cost, whatever its header says: a file is read by
// chunks up to these bounds and no further.
struct DecodeLimits {
  double max_seconds = 600;
  // Ten minutes of 16-bit mono at 48 kHz. OpenAL copies a buffer while the
  // decoded samples still exist, so a recording briefly costs twice this.
  std::size_t max_bytes = std::size_t{600} * 48000 * sizeof(int16_t);
  // A file larger than this is refused before any of it is read.
  std::uint64_t max_file_bytes = std::uint64_t{2} << 30;
  int min_rate = 8000;
  int max_rate = 192000;
  int max_channels = 8;
};

// Reads any format libsndfile knows; several channels are averaged to one. Only
// a regular file is read (a FIFO or device in its place is an error). A file
// longer than the limits keeps its beginning; one cut short keeps what could
// be read.
DecodedRecording decode_recording(const std::filesystem::path& file,
                                  const DecodeLimits& limits = {});

}  // namespace rp
