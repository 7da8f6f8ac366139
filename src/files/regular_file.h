#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace rp {

// A file from outside the app, open for reading. Opening never blocks (a FIFO
// or a device in a file's place is refused, not waited on), and only a regular
// file no larger than the caller's limit, as fstat reports it, is accepted.
class RegularFile {
 public:
  // On refusal, nothing, and `problem` says why: "missing", "is a folder",
  // "is not a regular file", "cannot be read" or "too large".
  static std::optional<RegularFile> open(const std::filesystem::path& path, std::uint64_t max_bytes,
                                         std::string* problem);
  ~RegularFile();
  RegularFile(RegularFile&& other) noexcept;
  RegularFile& operator=(RegularFile&& other) noexcept;
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  [[nodiscard]] int fd() const { return fd_; }
  [[nodiscard]] std::uint64_t size() const { return size_; }

 private:
  RegularFile(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

}  // namespace rp
