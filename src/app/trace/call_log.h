#pragma once

#include <nlohmann/json.hpp>
#include <vector>

namespace rp {

// The platform operations of the current frame, in the order made.
class CallLog {
 public:
  explicit CallLog(bool enabled) : enabled_(enabled) {}
  void add(nlohmann::ordered_json call) {
    if (enabled_) calls_.push_back(std::move(call));
  }
  std::vector<nlohmann::ordered_json> take() { return std::exchange(calls_, {}); }
  [[nodiscard]] bool enabled() const { return enabled_; }

 private:
  bool enabled_;
  std::vector<nlohmann::ordered_json> calls_;
};

}  // namespace rp
