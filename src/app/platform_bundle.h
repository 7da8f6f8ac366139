#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads.h"
#include "platform/clock.h"
#include "platform/debug_log_relay.h"
#include "platform/device.h"
#include "platform/dialog.h"
#include "platform/http_client.h"
#include "platform/mixer.h"
#include "platform/overlay.h"
#include "platform/pointer.h"
#include "platform/recording_store.h"
#include "platform/renderer.h"
#include "platform/settings_store.h"

namespace rp {

// What the frame loop gets from outside in one frame besides the pointer.
struct OutsideEvents {
  std::vector<PointerEvent> pointer;
  bool close_dialog = false;
  bool close_ad = false;
  bool quit = false;
};

// The real backends (or the headless ones) behind the app's interfaces, and
// the hooks the frame loop needs beyond those interfaces.
struct PlatformBundle {
  std::shared_ptr<void> keepalive;  // first, so that it goes last (e.g. the SDL session)
  std::shared_ptr<Renderer> renderer;
  std::shared_ptr<Mixer> mixer;
  std::shared_ptr<HttpClient> http;
  std::shared_ptr<SettingsStore> settings;
  std::shared_ptr<Clock> clock;
  std::shared_ptr<Device> device;
  std::shared_ptr<DebugLog> log;
  // What backends made before the app's log write to; the app routes it to
  // its own log, so that their lines reach the trace too.
  std::shared_ptr<DebugLogRelay> backend_log;
  std::shared_ptr<AdService> ads;
  std::shared_ptr<Dialog> dialog;
  std::shared_ptr<RecordingStore> recordings;  // only where recordings are downloaded
  std::vector<Overlay*> overlays;              // top-most first

  std::function<void(long frame)> begin_frame;          // before anything of frame `frame`
  std::function<OutsideEvents(long frame)> poll_input;  // window or script
  std::function<void()> close_dialog;
  std::function<bool()> dialog_take_closed;
  std::function<void()> close_ad;
  std::function<void(std::int16_t* out, int frames)> render_audio;  // headless only
  std::function<void(const std::vector<int>& sounds)> preload;
  std::function<void(double fps)> pace;  // window only: wait for the next frame
  // A PNG of the frame just drawn, written whole or not at all; false (and
  // `problem`) when it could not be. Without it the renderer writes in place.
  std::function<bool(const std::string& file, std::string* problem)> save_screenshot;
  double display_height = 1280;
};

}  // namespace rp
