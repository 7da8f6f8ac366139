#pragma once

#include <optional>
#include <string>

#include "ports/settings_store.h"

namespace rp {

// Settings in the browser's localStorage: each file's section and key is one
// item, "<file>/<section>/<key>", holding the number as text. Storage that is
// missing, full or forbidden reads as a missing file and takes no writes.
class LocalStorageSettings final : public SettingsStore {
 public:
  double read(const std::string& file, const std::string& section, const std::string& key,
              double fallback) override;
  void write(const std::string& file, const std::string& section, const std::string& key,
             double value) override;

  static std::string item_key(const std::string& file, const std::string& section,
                              const std::string& key);
  static std::string number_text(double value);
  // A finite number and nothing else; anything else is no number.
  static std::optional<double> parse_number(const std::string& text);
};

}  // namespace rp
