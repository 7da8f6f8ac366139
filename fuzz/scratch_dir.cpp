/*
 * Gives the process a temporary folder named after its process id and writes inputs into it. The
 * first scratch_dir() call creates the folder, and a static object removes it at normal exit. Each
 * write replaces the file of the same relative path.
 */
#include "scratch_dir.h"

#include <unistd.h>

#include <fstream>
#include <stdexcept>
#include <string>

namespace rp::fuzz {

namespace {

class ScratchDir {
 public:
  ScratchDir()
      : path_(std::filesystem::temp_directory_path() / ("rp-fuzz-" + std::to_string(::getpid()))) {
    // Clears what an earlier process with the same id may have left.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ignored;
    // The overload with an error code doesn't throw on a failed removal; an exception leaving a
    // destructor would terminate the process.
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace

const std::filesystem::path& scratch_dir() {
  static const ScratchDir dir;
  return dir.path();
}

std::filesystem::path write_scratch_file(const std::filesystem::path& relative,
                                         std::string_view bytes) {
  const auto path = scratch_dir() / relative;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a late write error shows in the check below.
  out.close();
  // A harness fault, not a finding of the code under test.
  if (!out) throw std::runtime_error("cannot write " + path.string());
  return path;
}

}  // namespace rp::fuzz
