#pragma once

#include <memory>

#include "app/app_overlays.h"
#include "app/frame_hooks.h"
#include "ports/ads.h"
#include "ports/clock.h"
#include "ports/debug_log_relay.h"
#include "ports/device.h"
#include "ports/dialog.h"
#include "ports/http_client.h"
#include "ports/loop_synth.h"
#include "ports/mixer.h"
#include "ports/practice_store.h"
#include "ports/recording_store.h"
#include "ports/renderer.h"
#include "ports/settings_store.h"
#include "ports/user_recordings.h"

namespace rp {

// The real backends (or the headless ones) behind the app's interfaces, what
// lies over the app, and the host's hooks into each frame.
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
  std::unique_ptr<AppOverlays> overlays;       // set with the dialog and ads by add_overlays
  // Only where the user may bring recordings of their own.
  std::shared_ptr<UserRecordings> user_recordings;
  std::shared_ptr<LoopSynth> loop_synth;          // none: no practice renders here
  std::shared_ptr<PracticeStore> practice_store;  // none: practice settings are not kept
  std::unique_ptr<FrameHooks> hooks = std::make_unique<FrameHooks>();
  double display_height = 1280;
};

}  // namespace rp
