#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/platform_bundle.h"
#include "app/trace/call_log.h"
#include "app/trace_writer.h"
#include "context/services.h"
#include "context/shared_state.h"
#include "playback/readout.h"
#include "ports/media_action.h"
#include "practice/practice.h"
#include "runtime/world.h"

namespace rp {

struct LoopSettings {
  std::optional<long> frames;               // end after this frame
  std::map<long, std::string> screenshots;  // frame -> PNG
};

// Runs frames until the app ends: the one place that fixes what happens in
// which order within a frame of the whole app.
class FrameLoop {
 public:
  // `services` are what the handlers use (recording wrappers in a traced run);
  // the loop polls HTTP and adverts through them too.
  FrameLoop(World& world, SharedState& state, const Readout& readout, Practice& practice,
            PlatformBundle& platform, const Services& services, CallLog& calls, TraceWriter* trace,
            std::function<bool(const std::int16_t*, int)> audio_out,
            std::function<std::vector<int>(const std::string& screen)> screen_sounds,
            std::function<std::optional<std::string>(MediaAction)> media_control,
            LoopSettings settings);
  void start(const std::string& screen);
  // Runs frames until the app ends; returns the exit status: 1 when an
  // output (trace, sound, screenshot) could not be written, which ends the run.
  int run();
  // Why the run ended early: the output that failed and its reason.
  [[nodiscard]] const std::string& output_problem() const { return output_problem_; }
  // One frame, for hosts that drive frames themselves (a browser's animation
  // callback). False once the app has ended, and then nothing runs.
  bool step();

 private:
  [[nodiscard]] bool going_on() const;
  void run_one_frame();
  std::vector<PointerEvent> route_pointer(const std::vector<PointerEvent>& events);
  std::vector<std::string> media_taps(const std::vector<MediaAction>& actions) const;

  World& world_;
  SharedState& state_;
  const Readout& readout_;
  Practice& practice_;
  PlatformBundle& platform_;
  const Services& services_;
  CallLog& calls_;
  TraceWriter* trace_;
  std::function<bool(const std::int16_t*, int)> audio_out_;
  std::function<std::vector<int>(const std::string&)> screen_sounds_;
  std::function<std::optional<std::string>(MediaAction)> media_control_;
  LoopSettings settings_;
  bool quit_ = false;
  std::string output_problem_;
  bool app_had_button_ = false;  // the app's pointer is down
  Overlay* captured_by_ = nullptr;
  std::vector<std::int16_t> audio_block_;
};

inline constexpr int kSampleRate = 48000;
inline constexpr int kSamplesPerFrame = 800;

}  // namespace rp
