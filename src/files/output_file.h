#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace rp {

// A file the run writes for someone outside (a trace, a WAV, a screenshot).
// It is written beside its final name and renamed into place by finish(), so
// that a failed or killed run leaves nothing half-written under that name.
// A target that exists and is no regular file (a FIFO, a pipe, a device) is
// written in place. Every failure is kept, with its reason, in problem().
class OutputFile {
 public:
  // Null, with `problem` set, when not even the temporary file can be made
  // (a missing folder, no permission).
  static std::unique_ptr<OutputFile> create(const std::filesystem::path& target,
                                            std::string* problem);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Where the data goes until finish(): for writers that open files by name.
  [[nodiscard]] const std::string& write_path() const { return write_path_; }
  [[nodiscard]] int fd() const { return fd_; }
  // All of `data`, or false (and problem() says why: a full disk, a closed
  // pipe).
  bool write(std::string_view data);
  // Records a failure found by another writer of the file.
  void fail(const std::string& why);
  // Flushes, closes and puts the file under its final name. False when this
  // or any earlier write failed; the temporary file is then removed.
  bool finish();
  [[nodiscard]] const std::string& problem() const { return problem_; }

 private:
  OutputFile(std::string target, std::string write_path, int fd, bool in_place);
  void fail_with_errno(const char* what);

  std::string target_;
  std::string write_path_;
  int fd_;
  bool in_place_;
  bool finished_ = false;
  std::string problem_;
};

}  // namespace rp
