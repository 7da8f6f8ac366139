#pragma once

#include <optional>
#include <string>

namespace rp {

// When a requested interstitial finishes loading, in frames. The harness
// picks it with `--ads MODE`; a window run uses a delay like a real network.
struct LoadBehaviour {
  static constexpr int kMaxDelayFrames = 100000;

  // Frames from the request to the completed load; nullopt: never completes.
  std::optional<int> delay_frames = 1;

  // "loaded" (one frame later), "never", "after:N" (N whole, 0..100000).
  static std::optional<LoadBehaviour> parse(const std::string& mode);
  // About 1.5 s at 60 frames per second.
  static LoadBehaviour window_default() { return LoadBehaviour{90}; }

  bool operator==(const LoadBehaviour&) const = default;
};

}  // namespace rp
