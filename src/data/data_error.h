#pragma once

#include <stdexcept>
#include <string>

namespace rp {

// Bad data or settings: the app stops before it starts (exit status 3) with
// this one line, which names the file, the entry and what is wrong.
class DataError : public std::runtime_error {
 public:
  DataError(const std::string& file, const std::string& entry, const std::string& problem)
      : std::runtime_error(file + ": " + (entry.empty() ? "" : entry + ": ") + problem) {}
  // A message that already names its file.
  explicit DataError(const std::string& line) : std::runtime_error(line) {}
};

}  // namespace rp
