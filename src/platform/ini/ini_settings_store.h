#pragma once

#include <string>

#include "ports/settings_store.h"

namespace rp {

// SettingsStore on INI files in one storage folder, read with SimpleIni.
// Reading never fails: anything unusable (missing, unreadable, oversized or
// binary file, absent key, a value that is not a finite number) reads as the
// fallback. Writing replaces the file through a synced temporary file and a
// rename; when that fails the old file stays as it was. Nothing throws.
class IniSettingsStore final : public SettingsStore {
 public:
  // Files larger than this are not settings files of the app.
  static constexpr std::size_t kMaxFileBytes = std::size_t{64} * 1024;

  explicit IniSettingsStore(std::string storage_dir);

  double read(const std::string& file, const std::string& section, const std::string& key,
              double fallback) override;
  // Non-finite values are not written.
  void write(const std::string& file, const std::string& section, const std::string& key,
             double value) override;

 private:
  std::string storage_dir_;
};

}  // namespace rp
