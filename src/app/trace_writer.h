#pragma once

#include <fstream>
#include <string>

#include "app/shared_state.h"
#include "platform/trace/call_log.h"
#include "runtime/world.h"

namespace rp {

// Writes one JSON object per frame: the screen, the view, the shared state,
// the frame's platform calls and every instance in drawing order.
class TraceWriter {
 public:
  explicit TraceWriter(const std::string& path);
  [[nodiscard]] bool ok() const { return static_cast<bool>(out_); }
  void write_frame(const World& world, const SharedState& state, CallLog& calls);

 private:
  std::ofstream out_;
};

}  // namespace rp
