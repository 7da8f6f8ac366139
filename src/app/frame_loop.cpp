#include "app/frame_loop.h"

namespace rp {

FrameLoop::FrameLoop(World& world, SharedState& state, const Readout& readout,
                     PlatformBundle& platform, const Services& services, CallLog& calls,
                     TraceWriter* trace, std::function<bool(const std::int16_t*, int)> audio_out,
                     std::function<std::vector<int>(const std::string&)> screen_sounds,
                     LoopSettings settings)
    : world_(world),
      state_(state),
      readout_(readout),
      platform_(platform),
      services_(services),
      calls_(calls),
      trace_(trace),
      audio_out_(std::move(audio_out)),
      screen_sounds_(std::move(screen_sounds)),
      settings_(std::move(settings)),
      audio_block_(kSamplesPerFrame, 0) {}

void FrameLoop::start(const std::string& screen) {
  world_.start(screen);
  if (platform_.preload) platform_.preload(screen_sounds_(world_.screen()));
  if (trace_ != nullptr && !trace_->write_frame(world_, state_, readout_, calls_)) {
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
  for (Overlay* overlay : platform_.overlays) modal = modal || overlay->modal();
  if (modal && app_had_button_) {
    to_app.push_back({PointerEvent::Kind::kCancel, 0, 0});
    app_had_button_ = false;
  }
  for (const PointerEvent& event : events) {
    Overlay* taker = nullptr;
    if (captured_by_ != nullptr) {
      captured_by_->handle_pointer(event);
      taker = captured_by_;
      if (event.kind == PointerEvent::Kind::kUp) captured_by_ = nullptr;
    } else if (!(app_had_button_ && event.kind != PointerEvent::Kind::kDown)) {
      for (Overlay* overlay : platform_.overlays) {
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

void FrameLoop::run_one_frame() {
  const long frame = world_.frame() + 1;
  // 1. Outside input and the background services' news.
  if (platform_.begin_frame) platform_.begin_frame(frame);
  for (Overlay* overlay : platform_.overlays) {
    overlay->set_view_height(world_.view_height());
    overlay->tick(frame);
  }
  OutsideEvents outside = platform_.poll_input ? platform_.poll_input(frame) : OutsideEvents{};
  if (outside.quit) quit_ = true;
  if (outside.close_dialog && platform_.close_dialog) platform_.close_dialog();
  if (outside.close_ad && platform_.close_ad) platform_.close_ad();
  FrameInput input;
  input.pointer = route_pointer(outside.pointer);
  input.http_replies = services_.http->poll();
  if (platform_.dialog_take_closed && platform_.dialog_take_closed()) {
    calls_.add({{"op", "dialog_closed"}});
    input.dialog_closed = true;
  }
  input.ad_records = services_.ads->poll_events();

  // 2. The app's handlers and drawing, then what lies over the app.
  platform_.renderer->begin_frame(world_.layout().background);
  world_.run_frame(input);
  for (auto it = platform_.overlays.rbegin(); it != platform_.overlays.rend(); ++it) {
    (*it)->draw(*platform_.renderer);
  }
  platform_.renderer->end_frame();

  // 3. The frame's block of sound (headless: exactly one block a frame).
  if (platform_.render_audio) {
    platform_.render_audio(audio_block_.data(), kSamplesPerFrame);
    if (audio_out_ && !audio_out_(audio_block_.data(), kSamplesPerFrame) &&
        output_problem_.empty()) {
      output_problem_ = "--audio-out: the sound could not be written";
    }
  }

  // 4. What the frame showed and did. A lost output ends the run: it is what
  // the run was for.
  if (const auto shot = settings_.screenshots.find(frame); shot != settings_.screenshots.end()) {
    std::string problem;
    const bool saved = platform_.save_screenshot ? platform_.save_screenshot(shot->second, &problem)
                                                 : platform_.renderer->save_png(shot->second);
    if (!saved && output_problem_.empty()) {
      output_problem_ =
          "--screenshot: " + (problem.empty() ? "cannot write " + shot->second : problem);
    }
  }
  if (trace_ != nullptr && !trace_->write_frame(world_, state_, readout_, calls_) &&
      output_problem_.empty()) {
    output_problem_ = "--trace: " + trace_->problem();
  }

  // 5. A change of screen takes effect between frames.
  const std::string before = world_.screen();
  world_.finish_frame();
  if (world_.screen() != before && platform_.preload)
    platform_.preload(screen_sounds_(world_.screen()));
  if (platform_.pace) platform_.pace(world_.fps());
}

}  // namespace rp
