#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/trace/call_log.h"
#include "context/shared_state.h"
#include "files/output_file.h"
#include "playback/readout.h"
#include "practice/practice.h"
#include "runtime/world.h"

namespace rp {

// Writes one JSON object per frame: the screen, the view, the shared state,
// the frame's platform calls, every instance in drawing order, what the
// readout shows and the practice settings. Each line
// goes to a sink: a file (JSON Lines) or the page's trace array.
class TraceWriter {
 public:
  // False when the line could not be written.
  using LineSink = std::function<bool(const std::string& line)>;
  explicit TraceWriter(LineSink sink) : sink_(std::move(sink)) {}
  // Written beside `path` and put in its place by finish(). Null, with
  // `problem` set, when the file cannot be made.
  static std::unique_ptr<TraceWriter> to_file(const std::string& path, std::string* problem);

  // False once a line could not be written; problem() says why.
  bool write_frame(const World& world, const SharedState& state, const Readout& readout,
                   const Practice& practice, CallLog& calls);
  // The file under its final name; false (and problem()) when it could not be.
  bool finish();
  [[nodiscard]] std::string problem() const;
  // The frame's line, without its end of line.
  static std::string frame_line(const World& world, const SharedState& state,
                                const Readout& readout, const Practice& practice, CallLog& calls);

 private:
  LineSink sink_;
  std::shared_ptr<OutputFile> file_;
};

}  // namespace rp
