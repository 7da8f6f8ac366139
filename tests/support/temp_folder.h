#pragma once

#include <filesystem>
#include <string>

namespace rp::test {

// A fresh folder of its own under the temporary directory, removed with
// everything in it (even what was made read-only) when this goes.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Writes `bytes` to `path` as they are.
void write_file(const std::string& path, const std::string& bytes);

}  // namespace rp::test
