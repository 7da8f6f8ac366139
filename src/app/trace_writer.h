#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/shared_state.h"
#include "platform/trace/call_log.h"
#include "runtime/world.h"

namespace rp {

// Writes one JSON object per frame: the screen, the view, the shared state,
// the frame's platform calls and every instance in drawing order. Each line
// goes to a sink: a file (JSON Lines) or the page's trace array.
class TraceWriter {
 public:
  using LineSink = std::function<void(const std::string& line)>;
  explicit TraceWriter(LineSink sink) : sink_(std::move(sink)) {}
  // nullptr when the file cannot be opened for writing.
  static std::unique_ptr<TraceWriter> to_file(const std::string& path);

  void write_frame(const World& world, const SharedState& state, CallLog& calls);
  // The frame's line, without its end of line.
  static std::string frame_line(const World& world, const SharedState& state, CallLog& calls);

 private:
  LineSink sink_;
};

}  // namespace rp
