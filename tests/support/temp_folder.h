#pragma once

#include <string>

namespace rp::test {

// A folder that is removed with everything in it when this goes.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Writes `bytes` to `path` as they are.
void write_file(const std::string& path, const std::string& bytes);

}  // namespace rp::test
