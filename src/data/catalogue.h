#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/sound_list.h"

namespace rp {

// One pad type: its place in its series, its label and the recording it loops.
struct PadRow {
  int series = 0;
  int row = 0;
  std::string pad_type;
  std::optional<int> label;
  std::string recording;
  int sound = 0;
};

class Catalogue {
 public:
  // Checks the rows against the sound list: every name unique, every index in
  // range and naming the row's recording.
  static Catalogue load(const std::filesystem::path& file, const SoundList& sounds);
  [[nodiscard]] const PadRow* find(const std::string& pad_type) const;
  [[nodiscard]] const std::vector<PadRow>& rows() const { return rows_; }
  [[nodiscard]] std::vector<const PadRow*> series(int n) const;

  static constexpr int kSeries = 9;
  static constexpr int kRows = 280;

 private:
  std::vector<PadRow> rows_;
  std::unordered_map<std::string, std::size_t> by_type_;
};

}  // namespace rp
