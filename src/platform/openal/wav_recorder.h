#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "files/output_file.h"

namespace rp {

// The mixed output of a run as a 16-bit 48 000 Hz mono WAV, appended block by
// block, written beside its final name and put there by finish().
class WavRecorder {
 public:
  // Null and `problem` set when the file cannot be created.
  static std::unique_ptr<WavRecorder> create(const std::filesystem::path& file,
                                             std::string& problem);
  ~WavRecorder();
  WavRecorder(const WavRecorder&) = delete;
  WavRecorder& operator=(const WavRecorder&) = delete;

  // False when the write failed (disk full, ...); problem() says why.
  bool append(const int16_t* samples, int frames);
  // Completes the header and puts the file under its name; false on failure.
  bool finish();
  [[nodiscard]] std::string problem() const { return file_->problem(); }
  [[nodiscard]] std::int64_t frames_written() const { return frames_written_; }

 private:
  WavRecorder(std::unique_ptr<OutputFile> file, void* handle)
      : file_(std::move(file)), handle_(handle) {}
  void close_handle();
  std::unique_ptr<OutputFile> file_;
  void* handle_;  // SNDFILE*
  std::int64_t frames_written_ = 0;
};

}  // namespace rp
