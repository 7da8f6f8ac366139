#pragma once

#include <optional>
#include <string>

#include "ports/practice_store.h"

namespace rp {

// The practice settings in the browser's localStorage: one item of their own,
// kKey, holding the settings text, apart from the availability gate's items.
// Storage that is missing, full or forbidden keeps nothing and reads nothing.
class LocalStoragePracticeStore final : public PracticeStore {
 public:
  static constexpr const char* kKey = "rhythmpads/practice";

  std::optional<std::string> load() override;
  void save(const std::string& spec) override;
};

}  // namespace rp
