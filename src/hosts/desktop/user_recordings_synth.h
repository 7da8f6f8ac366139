#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "ports/loop_synth.h"

namespace rp {

// The synthesizer as the app sees it on the desktop: a recording that the
// user put in place of a generated one is theirs, not the rhythm data's, so
// it is never rendered anew. The folder is looked at when asked, as the
// sound bank looks at it when a loop starts.
class UserRecordingsSynth final : public LoopSynth {
 public:
  UserRecordingsSynth(std::unique_ptr<LoopSynth> inner, std::filesystem::path user_folder)
      : inner_(std::move(inner)), user_folder_(std::move(user_folder)) {}
  [[nodiscard]] bool can_render(const std::string& recording) const override;
  int request(const LoopRequest& request) override { return inner_->request(request); }
  std::vector<LoopRender> take_finished() override { return inner_->take_finished(); }

 private:
  std::unique_ptr<LoopSynth> inner_;
  std::filesystem::path user_folder_;
};

}  // namespace rp
