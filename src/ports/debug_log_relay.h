#pragma once

#include <string>

#include "ports/device.h"

namespace rp {

// The debug log handed to backends made before the app's own log exists
// (the sound bank, the reader of the user's recordings): lines go to `early`
// until route_to() names the log the app itself writes to, which also puts
// them in the trace. Used on the frame loop's thread only.
class DebugLogRelay final : public DebugLog {
 public:
  explicit DebugLogRelay(DebugLog& early) : early_(early) {}
  void route_to(DebugLog* log) { target_ = log; }
  void line(const std::string& text) override {
    if (target_ != nullptr) {
      target_->line(text);
    } else {
      early_.line(text);
    }
  }

 private:
  DebugLog& early_;
  DebugLog* target_ = nullptr;
};

}  // namespace rp
