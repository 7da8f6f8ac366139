#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ports/mixer.h"

namespace rp {

// What a practice render is asked for: a recording entry of the rhythm file
// played with other settings than its own.
struct LoopRequest {
  std::string recording;  // the sound's name
  double bpm = 0;         // 0: the recording's own tempo
  bool goblet = true;     // the parts that play
  bool frame = true;
  bool claps = true;
  bool click = false;       // a click layer on the beats
  bool skeleton = false;    // the base rhythm's doum and tek only
  int count_in_cycles = 0;  // an intro of that many cycles of clicks

  bool operator==(const LoopRequest&) const = default;
};

struct LoopRender {
  int id = 0;
  std::optional<MadeLoop> loop;  // nothing: it could not be rendered (`problem` says why)
  MadeLoop intro;                // the count-in, or no samples
  std::string problem;
};

// Renders loops off the frame thread (a worker thread on the desktop, a Web
// Worker in the browser) with the same synthesizer that made the shipped
// recordings.
class LoopSynth {
 public:
  virtual ~LoopSynth() = default;
  // Whether `recording` has a rhythm entry it can render (a user's own
  // recording has none).
  [[nodiscard]] virtual bool can_render(const std::string& recording) const = 0;
  // Starts a render; its answer comes from take_finished() later.
  virtual int request(const LoopRequest& request) = 0;
  // The renders finished since the last call. A synth that waits for its
  // renders (headless runs, so that they stay the same) returns every one
  // asked for so far.
  virtual std::vector<LoopRender> take_finished() = 0;
};

}  // namespace rp
