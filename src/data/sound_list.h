#pragma once

#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

namespace rp {

// The sound of a button's press; every sound list has it, and no pad plays it.
inline constexpr const char* kClickSound = "klick_crash";

// The recordings by sound asset index. Some indices are unused (empty name).
class SoundList {
 public:
  static SoundList load(const std::filesystem::path& file);
  [[nodiscard]] int find(const std::string& name) const;   // -1 when unknown
  [[nodiscard]] const std::string& name(int index) const;  // empty when unused
  [[nodiscard]] int size() const { return static_cast<int>(names_.size()); }
  [[nodiscard]] const std::vector<std::string>& names() const { return names_; }
  [[nodiscard]] int click() const { return find(kClickSound); }

 private:
  std::vector<std::string> names_;
  std::unordered_map<std::string, int> by_name_;
};

}  // namespace rp
