#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace rp {

// The mixed output of a run as a 16-bit 48 000 Hz mono WAV, appended block by
// block. The header is kept up to date, so the file is whole after every block.
class WavRecorder {
 public:
  // Null and `problem` set when the file cannot be created.
  static std::unique_ptr<WavRecorder> create(const std::filesystem::path& file,
                                             std::string& problem);
  ~WavRecorder();
  WavRecorder(const WavRecorder&) = delete;
  WavRecorder& operator=(const WavRecorder&) = delete;

  // False when the write failed (disk full, ...).
  bool append(const int16_t* samples, int frames);
  [[nodiscard]] std::int64_t frames_written() const { return frames_written_; }

 private:
  explicit WavRecorder(void* handle) : handle_(handle) {}
  void* handle_;  // SNDFILE*
  std::int64_t frames_written_ = 0;
};

}  // namespace rp
