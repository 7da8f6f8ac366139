/*
 * Writes an output to a temporary file in the target's folder and renames it over the target once
 * everything has succeeded. create() picks between that and writing in place, write() and fail()
 * collect data and the first error, and finish() settles the outcome. An object destroyed without
 * finish() removes its temporary file.
 */
#include "files/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace rp {

std::unique_ptr<OutputFile> OutputFile::create(const std::filesystem::path& target,
                                               std::string* problem) {
  const std::string name = target.string();
  struct stat info {};
  if (::stat(name.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    if (S_ISDIR(info.st_mode)) {
      *problem = "cannot write " + name + " (it is a folder)";
      return nullptr;
    }
    // Neither O_CREAT nor O_TRUNC: the target is known to exist. Opening a FIFO waits here until
    // it has a reader.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
      *problem = "cannot write " + name + " (" + std::strerror(errno) + ")";
      return nullptr;
    }
    return std::unique_ptr<OutputFile>(new OutputFile(name, name, fd, true));
  }
  const std::filesystem::path folder = target.parent_path();
  std::string leaf = ".";
  leaf.append(target.filename().string()).append(".part-XXXXXX");
  std::string temp = (folder / leaf).string();
  // mkstemp() puts the real name over the six Xs in temp, and makes the file private to its owner,
  // hence the fchmod() to 0644. Sharing the target's folder keeps the later rename() within one
  // file system.
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    *problem = "cannot write " + name + " (" + std::strerror(errno) + ")";
    return nullptr;
  }
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  ::fchmod(fd, 0644);
  return std::unique_ptr<OutputFile>(new OutputFile(name, temp, fd, false));
}

OutputFile::OutputFile(std::string target, std::string write_path, int fd, bool in_place)
    : target_(std::move(target)),
      write_path_(std::move(write_path)),
      fd_(fd),
      in_place_(in_place) {}

OutputFile::~OutputFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!finished_ && !in_place_) ::unlink(write_path_.c_str());
}

void OutputFile::fail_with_errno(const char* what) {
  fail(std::string(what) + " (" + std::strerror(errno) + ")");
}

void OutputFile::fail(const std::string& why) {
  // Later failures are often results of the first, so the first reason stays.
  if (problem_.empty()) problem_ = "cannot write " + target_ + ": " + why;
}

bool OutputFile::write(std::string_view data) {
  if (!problem_.empty() || fd_ < 0) return false;
  while (!data.empty()) {
    const ssize_t n = ::write(fd_, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      fail_with_errno("write failed");
      return false;
    }
    // write() may take fewer bytes than asked; the loop goes on with the rest.
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool OutputFile::finish() {
  if (finished_) return problem_.empty();
  finished_ = true;
  // Synced before the rename, so that the final name does not appear ahead of the data. Pipes and
  // many devices cannot be synced, so in-place targets skip this.
  if (problem_.empty() && !in_place_ && ::fsync(fd_) != 0) fail_with_errno("sync failed");
  const int fd = fd_;
  // Cleared before close(), so that the destructor does not close the same number again.
  fd_ = -1;
  // Close reports late write errors (NFS, quotas).
  if (::close(fd) != 0 && problem_.empty()) fail_with_errno("close failed");
  if (in_place_) return problem_.empty();
  if (problem_.empty() && ::rename(write_path_.c_str(), target_.c_str()) != 0) {
    fail_with_errno("rename failed");
  }
  if (!problem_.empty()) ::unlink(write_path_.c_str());
  return problem_.empty();
}

}  // namespace rp
