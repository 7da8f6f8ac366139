/*
 * Opens a path first and then examines the descriptor, so the file that was checked is the very
 * one that will be read, even if the path is replaced meanwhile. The object owns the descriptor,
 * and moving it hands that ownership on.
 */
#include "files/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace rp {

std::optional<RegularFile> RegularFile::open(const std::filesystem::path& path,
                                             std::uint64_t max_bytes, std::string* problem) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *problem = errno == ENOENT || errno == ENOTDIR ? "missing" : "cannot be read";
    return std::nullopt;
  }
  // Owns the descriptor from here on, so each refusal below closes it by returning.
  RegularFile file(fd, 0);
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    *problem = "cannot be read";
    return std::nullopt;
  }
  if (S_ISDIR(info.st_mode)) {
    *problem = "is a folder";
    return std::nullopt;
  }
  if (!S_ISREG(info.st_mode)) {
    *problem = "is not a regular file";
    return std::nullopt;
  }
  file.size_ = static_cast<std::uint64_t>(info.st_size);
  // A file of exactly max_bytes is accepted.
  if (file.size_ > max_bytes) {
    *problem = "too large";
    return std::nullopt;
  }
  // Reads of a regular file block as usual; the flag only kept open() from
  // waiting on a FIFO's writer.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return file;
}

RegularFile::~RegularFile() {
  if (fd_ >= 0) ::close(fd_);
}

RegularFile::RegularFile(RegularFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(other.size_) {}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
  // Without this test, assigning an object to itself would close its descriptor and then keep the
  // closed number.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    size_ = other.size_;
  }
  return *this;
}

}  // namespace rp
