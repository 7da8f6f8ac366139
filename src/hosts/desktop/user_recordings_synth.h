#pragma once

#include <memory>
#include <set>
#include <string>

#include "ports/loop_synth.h"

namespace rp {

// The synthesizer as the app sees it on the desktop: a recording that the
// user put in place of a generated one is theirs, not the rhythm data's,
// so it is never rendered anew.
class UserRecordingsSynth final : public LoopSynth {
 public:
  UserRecordingsSynth(std::unique_ptr<LoopSynth> inner, std::set<std::string> own)
      : inner_(std::move(inner)), own_(std::move(own)) {}
  [[nodiscard]] bool can_render(const std::string& recording) const override {
    return own_.count(recording) == 0 && inner_->can_render(recording);
  }
  int request(const LoopRequest& request) override { return inner_->request(request); }
  std::vector<LoopRender> take_finished() override { return inner_->take_finished(); }

 private:
  std::unique_ptr<LoopSynth> inner_;
  std::set<std::string> own_;
};

}  // namespace rp
