#include "app/frame_loop.h"

#include "launch/availability_gate.h"

namespace rp {

FrameLoop::FrameLoop(World& world, SharedState& state, const Readout& readout, Practice& practice,
                     PlatformBundle& platform, const Services& services, CallLog& calls,
                     TraceWriter* trace, std::function<bool(const std::int16_t*, int)> audio_out,
                     std::function<std::vector<int>(const std::string&)> screen_sounds,
                     std::function<std::optional<std::string>(MediaAction)> media_control,
                     LoopSettings settings)
    : world_(world),
      state_(state),
      readout_(readout),
      practice_(practice),
      platform_(platform),
      services_(services),
      calls_(calls),
      trace_(trace),
      audio_out_(std::move(audio_out)),
      screen_sounds_(std::move(screen_sounds)),
      media_control_(std::move(media_control)),
      settings_(std::move(settings)),
      audio_block_(kSamplesPerFrame, 0) {}

void FrameLoop::start(const std::string& screen) {
  world_.start(screen);
  platform_.hooks->preload(screen_sounds_(world_.screen()));
  if (trace_ != nullptr && !trace_->write_frame(world_, state_, readout_, practice_, calls_)) {
    output_problem_ = "--trace: " + trace_->problem();
  }
}

bool FrameLoop::going_on() const {
  if (world_.ended() || quit_ || !output_problem_.empty()) return false;
  return !(settings_.frames && world_.frame() >= *settings_.frames);
}

int FrameLoop::run() {
  while (going_on()) run_one_frame();
  return output_problem_.empty() ? 0 : 1;
}

bool FrameLoop::step() {
  if (!going_on()) return false;
  run_one_frame();
  return going_on();
}

// Pointer events go to the overlays first (a modal one takes them all; the
// banner takes gestures that begin on it); the app gets the rest. When an
// overlay takes the pointer away in mid-gesture, the app sees it cancelled.
std::vector<PointerEvent> FrameLoop::route_pointer(const std::vector<PointerEvent>& events) {
  std::vector<PointerEvent> to_app;
  bool modal = false;
  const std::vector<Overlay*>& overlays = platform_.overlays->top_first();
  for (Overlay* overlay : overlays) modal = modal || overlay->modal();
  if (modal && app_had_button_) {
    to_app.push_back({.kind = PointerEvent::Kind::kCancel});
    app_had_button_ = false;
  }
  for (const PointerEvent& event : events) {
    Overlay* taker = nullptr;
    if (captured_by_ != nullptr) {
      captured_by_->handle_pointer(event);
      taker = captured_by_;
      if (event.kind == PointerEvent::Kind::kUp) captured_by_ = nullptr;
    } else if (!(app_had_button_ && event.kind != PointerEvent::Kind::kDown)) {
      for (Overlay* overlay : overlays) {
        if (overlay->handle_pointer(event) || overlay->modal()) {
          taker = overlay;
          if (event.kind == PointerEvent::Kind::kDown) captured_by_ = overlay;
          break;
        }
      }
    }
    if (taker != nullptr) continue;
    if (event.kind == PointerEvent::Kind::kDown) app_had_button_ = true;
    if (event.kind == PointerEvent::Kind::kUp) app_had_button_ = false;
    to_app.push_back(event);
  }
  return to_app;
}

// A media button acts as the control it stands for, unless a modal overlay
// (a dialog, an advert) covers the app's controls, as it would a finger.
std::vector<std::string> FrameLoop::media_taps(const std::vector<MediaAction>& actions) const {
  std::vector<std::string> taps;
  for (Overlay* overlay : platform_.overlays->top_first()) {
    if (overlay->modal()) return taps;
  }
  for (const MediaAction action : actions) {
    if (auto control = media_control_(action)) taps.push_back(std::move(*control));
  }
  return taps;
}

void FrameLoop::run_one_frame() {
  const long frame = world_.frame() + 1;
  // 1. Outside input and the background services' news.
  FrameHooks& hooks = *platform_.hooks;
  AppOverlays& overlays = *platform_.overlays;
  hooks.begin_frame(frame);
  if (frame == kDecisionFrames + 1) hooks.after_launch_decision();
  for (Overlay* overlay : overlays.top_first()) {
    overlay->set_view_height(world_.view_height());
    overlay->tick(frame);
  }
  OutsideEvents outside = hooks.poll_input(frame);
  if (outside.quit) quit_ = true;
  if (outside.close_dialog) overlays.close_dialog();
  if (outside.close_ad) overlays.close_ad();
  FrameInput input;
  input.pointer = route_pointer(outside.pointer);
  input.taps = media_taps(outside.media);
  input.http_replies = services_.http->poll();
  if (overlays.take_dialog_closed()) {
    calls_.add({{"op", "dialog_closed"}});
    input.dialog_closed = true;
  }
  input.ad_records = services_.ads->poll_events();

  // Practice renders that finished, and the speed trainer's next step.
  practice_.tick();

  // 2. The app's handlers and drawing, then what lies over the app.
  platform_.renderer->begin_frame(world_.layout().background);
  world_.run_frame(input);
  for (auto it = overlays.top_first().rbegin(); it != overlays.top_first().rend(); ++it) {
    (*it)->draw(*platform_.renderer);
  }
  platform_.renderer->end_frame();
  hooks.presented();

  // 3. The frame's block of sound (headless: exactly one block a frame).
  if (hooks.render_audio(audio_block_.data(), kSamplesPerFrame)) {
    if (audio_out_ && !audio_out_(audio_block_.data(), kSamplesPerFrame) &&
        output_problem_.empty()) {
      output_problem_ = "--audio-out: the sound could not be written";
    }
  }

  // 4. What the frame showed and did. A lost output ends the run: it is what
  // the run was for.
  if (const auto shot = settings_.screenshots.find(frame); shot != settings_.screenshots.end()) {
    std::string problem;
    const bool saved = hooks.save_screenshot(*platform_.renderer, shot->second, &problem);
    if (!saved && output_problem_.empty()) {
      output_problem_ =
          "--screenshot: " + (problem.empty() ? "cannot write " + shot->second : problem);
    }
  }
  if (trace_ != nullptr && !trace_->write_frame(world_, state_, readout_, practice_, calls_) &&
      output_problem_.empty()) {
    output_problem_ = "--trace: " + trace_->problem();
  }

  // 5. A change of screen takes effect between frames.
  const std::string before = world_.screen();
  world_.finish_frame();
  if (world_.screen() != before) hooks.preload(screen_sounds_(world_.screen()));
  hooks.pace(world_.fps());
}

}  // namespace rp
