#pragma once

#include <string>

#include "ports/practice_store.h"

namespace rp {

inline constexpr const char* kPracticeFileName = "practice.txt";

// The practice settings as one line of text in `practice.txt` in the app's
// storage folder, replaced whole on each save.
class PracticeFileStore : public PracticeStore {
 public:
  explicit PracticeFileStore(std::string folder) : folder_(std::move(folder)) {}
  std::optional<std::string> load() override;
  void save(const std::string& spec) override;

 private:
  std::string folder_;
};

}  // namespace rp
