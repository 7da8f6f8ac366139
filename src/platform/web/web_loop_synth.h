#pragma once

#include <set>
#include <string>
#include <vector>

#include "ports/loop_synth.h"

namespace rp {

// The LoopSynth of the browser: renders run in a Web Worker of their own
// (the synthesizer compiled apart, rhythmpads_synth.js), which the page
// starts at the first request. Each finished render's samples are copied
// into the app's memory as it is taken.
class WebLoopSynth final : public LoopSynth {
 public:
  // `renderable`: the recordings that have a rhythm entry.
  explicit WebLoopSynth(std::set<std::string> renderable);

  [[nodiscard]] bool can_render(const std::string& recording) const override;
  int request(const LoopRequest& request) override;
  std::vector<LoopRender> take_finished() override;

 private:
  std::set<std::string> renderable_;
  int next_id_ = 0;
};

}  // namespace rp
