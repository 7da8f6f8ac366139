#pragma once

#include "ports/ads.h"
#include "ports/clock.h"
#include "ports/device.h"
#include "ports/dialog.h"
#include "ports/http_client.h"
#include "ports/mixer.h"
#include "ports/recording_store.h"
#include "ports/settings_store.h"
#include "ports/user_recordings.h"

namespace rp {

// The platform as the app's handlers see it. In a traced run each of these is
// a recording wrapper around the real backend.
struct Services {
  Mixer* mixer = nullptr;
  HttpClient* http = nullptr;
  SettingsStore* settings = nullptr;
  Clock* clock = nullptr;
  Dialog* dialog = nullptr;
  Device* device = nullptr;
  DebugLog* log = nullptr;
  AdService* ads = nullptr;
  RecordingStore* recordings = nullptr;  // null: every recording is at hand
  // Null: only the app's own recordings play.
  UserRecordings* user_recordings = nullptr;
};

}  // namespace rp
