#pragma once

#include "platform/ads.h"
#include "platform/clock.h"
#include "platform/device.h"
#include "platform/dialog.h"
#include "platform/http_client.h"
#include "platform/mixer.h"
#include "platform/recording_store.h"
#include "platform/settings_store.h"
#include "platform/user_recordings.h"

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
