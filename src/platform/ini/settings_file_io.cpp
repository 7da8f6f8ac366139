/*
 * Reads small text files whole and replaces them atomically. A replacement is written to a
 * temporary file in the same folder, synced, closed and then renamed over the target, in that
 * order. Each step must succeed before the rename, so a failure leaves the old file in place.
 */
#include "platform/ini/settings_file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <vector>

namespace rp {

namespace {

constexpr const char* kTempMarker = ".rhythmpads-writing-";
constexpr auto kStaleTempAge = std::chrono::minutes(1);

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  // Closing can report a late write error, so the writer checks it.
  bool close() {
    const int fd = fd_;
    // Cleared before closing, so the destructor cannot close the same number again after it may
    // have been reused.
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool write_all(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    // A signal interrupted the call before anything was written, so it is simply repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    // write() may take only part of the text; the next round continues after it.
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void sync_folder(const std::string& folder) {
  FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // Syncing the folder makes the rename itself last through a power loss; syncing the file covers
  // only its contents.
  if (dir.get() >= 0) ::fsync(dir.get());  // best effort: the rename is already done
}

// A temporary file of ours, by its name: a kill between its creation and its
// rename leaves one behind.
std::string temp_prefix(const std::string& name) { return "." + name + kTempMarker; }

// Removes what killed writers left; a younger one may be another writer's
// file in the making.
void remove_stale_temps(const std::string& folder, const std::string& name) {
  const std::string prefix = temp_prefix(name);
  std::error_code ec;
  const auto now = std::filesystem::file_time_type::clock::now();
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string leaf = it->path().filename().string();
    // The 6 is the length of the suffix mkostemp fills in, so names that merely begin alike are
    // spared.
    if (!leaf.starts_with(prefix) || leaf.size() != prefix.size() + 6) continue;
    std::error_code entry_ec;
    if (!it->is_regular_file(entry_ec)) continue;
    const auto written = it->last_write_time(entry_ec);
    // An entry whose age cannot be read is left alone, as is one that vanished meanwhile.
    if (entry_ec || now - written < kStaleTempAge) continue;
    std::filesystem::remove(it->path(), entry_ec);
  }
}

}  // namespace

std::optional<std::string> read_text_file(const std::string& path, std::size_t max_bytes) {
  // O_NONBLOCK keeps the open from hanging on a FIFO without a writer; the fstat below then turns
  // it away.
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (file.get() < 0) return std::nullopt;
  struct stat info {};
  if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  if (static_cast<unsigned long long>(info.st_size) > max_bytes) return std::nullopt;

  // Read one byte past the cap, in case the file grew since fstat.
  std::string text(max_bytes + 1, '\0');
  std::size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = ::read(file.get(), text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  // The buffer has room for one byte more than allowed, so filling it proves the file is too big.
  if (got > max_bytes) return std::nullopt;
  text.resize(got);
  if (text.find('\0') != std::string::npos) return std::nullopt;
  return text;
}

bool replace_file(const std::string& folder, const std::string& name, const std::string& text) {
  std::error_code ignored;
  // The error can be ignored: if the folder is still missing, mkostemp fails below.
  std::filesystem::create_directories(folder, ignored);

  remove_stale_temps(folder, name);
  const std::string target = folder + "/" + name;
  // The temporary file shares the target's folder because rename() cannot cross file systems.
  std::string temp_path = folder + "/" + temp_prefix(name) + "XXXXXX";
  FileDescriptor temp(::mkostemp(temp_path.data(), O_CLOEXEC));
  if (temp.get() < 0) return false;

  // Synced before the rename; otherwise a crash could leave the new name on missing contents.
  const bool written = write_all(temp.get(), text) && ::fsync(temp.get()) == 0;
  const bool closed = temp.close();
  if (!written || !closed || ::rename(temp_path.c_str(), target.c_str()) != 0) {
    ::unlink(temp_path.c_str());
    return false;
  }
  sync_folder(folder);
  return true;
}

}  // namespace rp
