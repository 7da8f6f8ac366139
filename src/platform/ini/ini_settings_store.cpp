#include "platform/ini/ini_settings_store.h"

#include <SimpleIni.h>

#include <cmath>
#include <utility>

#include "platform/ini/number_text.h"
#include "platform/ini/settings_file_io.h"

namespace rp {

namespace {

// Settings files are plain names inside the storage folder, never paths.
bool is_plain_name(const std::string& file) {
  return !file.empty() && file != "." && file != ".." && file.find('/') == std::string::npos;
}

// One value a key, single-line values; a value may be written in double quotes.
class SettingsIni : public CSimpleIniA {
 public:
  SettingsIni() : CSimpleIniA(/*a_bIsUtf8=*/false, /*a_bMultiKey=*/false, /*a_bMultiLine=*/false) {
    SetQuotes(true);
  }
};

}  // namespace

IniSettingsStore::IniSettingsStore(std::string storage_dir)
    : storage_dir_(std::move(storage_dir)) {}

double IniSettingsStore::read(const std::string& file, const std::string& section,
                              const std::string& key, double fallback) {
  if (!is_plain_name(file)) return fallback;
  try {
    const auto text = read_text_file(storage_dir_ + "/" + file, kMaxFileBytes);
    if (!text) return fallback;
    SettingsIni ini;
    if (ini.LoadData(*text) < 0) return fallback;
    const char* value = ini.GetValue(section.c_str(), key.c_str(), nullptr);
    if (!value) return fallback;
    return parse_number(value).value_or(fallback);
  } catch (...) {
    return fallback;
  }
}

void IniSettingsStore::write(const std::string& file, const std::string& section,
                             const std::string& key, double value) {
  if (!is_plain_name(file) || !std::isfinite(value)) return;
  try {
    SettingsIni ini;
    // Keep the other entries of a sane file; an unusable one is replaced.
    if (const auto old = read_text_file(storage_dir_ + "/" + file, kMaxFileBytes)) {
      if (ini.LoadData(*old) < 0) ini.Reset();
    }
    if (ini.SetValue(section.c_str(), key.c_str(), format_number(value).c_str()) < 0) return;
    std::string text;
    if (ini.Save(text) < 0) return;
    replace_file(storage_dir_, file, text);
  } catch (...) {
    // A failed write leaves the old file; the caller has nothing to do about it.
  }
}

}  // namespace rp
