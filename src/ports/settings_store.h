#pragma once

#include <string>

namespace rp {

// INI-style files of sections and keys holding numbers, in the app's storage
// folder. Each call opens the file and closes it again.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // A missing file, section or key, or a value that is not a number, reads as
  // `fallback`.
  virtual double read(const std::string& file, const std::string& section, const std::string& key,
                      double fallback) = 0;
  // Replaces the file atomically: on failure the previous file stays whole.
  virtual void write(const std::string& file, const std::string& section, const std::string& key,
                     double value) = 0;
};

}  // namespace rp
