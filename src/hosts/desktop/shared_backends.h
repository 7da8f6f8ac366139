#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/frame_hooks.h"
#include "app/platform_bundle.h"
#include "hosts/desktop/desktop_platform.h"
#include "hosts/desktop/frame_times.h"
#include "platform/openal/openal_mixer.h"
#include "platform/sdl/sdl_renderer.h"

namespace rp {

// The frame hooks both desktop hosts share: the mixer's and the scripted
// network's news before each frame, a screen's recordings decoded as it is
// entered, and screenshots written whole or not at all.
class DesktopHooks : public FrameHooks {
 public:
  void begin_frame(long frame) override;
  void presented() override;
  // Notes the frame done, then waits for the next.
  void pace(double fps) final;
  void preload(const std::vector<int>& sounds) override;
  bool save_screenshot(Renderer& renderer, const std::string& file, std::string* problem) override;

  std::shared_ptr<OpenAlMixer> mixer;             // none when no audio could start
  std::function<void(long)> scripted_http_frame;  // --http-replies
  FrameTimes* frame_times = nullptr;              // --frame-times
  const RecordingRenderer* renderer = nullptr;    // its count of frames drawn, for those

 private:
  // Until the next frame is due, and the slot it is due in; a run paced
  // from outside goes on at once and has no slots.
  virtual std::optional<std::chrono::steady_clock::time_point> wait_for_next(double /*fps*/) {
    return std::nullopt;
  }
};

// The bundle's clock and logs, as both hosts have them.
std::unique_ptr<PlatformBundle> start_bundle(const PlatformInputs& inputs);

enum class AudioOutput { kLoopback, kDevice };

// What both hosts add after the renderer: the audio, the network, the
// settings file and the overlays, whose text `text` measures. Sets the
// hooks' mixer. False, with `error`, when the network cannot start.
bool add_shared_backends(PlatformBundle& bundle, DesktopHooks& hooks, PlatformInputs& inputs,
                         AudioOutput audio, SdlRenderer& text, std::string* error);

}  // namespace rp
