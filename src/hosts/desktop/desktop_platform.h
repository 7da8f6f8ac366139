#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/input_script.h"
#include "app/options.h"
#include "app/platform_bundle.h"
#include "data/app_settings.h"
#include "data/catalogue.h"
#include "data/font_table.h"
#include "data/link_table.h"
#include "hosts/desktop/frame_times.h"
#include "overlays/local_ads/load_behaviour.h"
#include "ports/clock.h"
#include "ports/http_client.h"
#include "runtime/sprite_table.h"

namespace rp {

// What the desktop's platform is built from: the options, the checked data
// and what the command line named.
struct PlatformInputs {
  const Options& options;
  std::string data_dir;
  std::string storage_dir;
  const SpriteTable& sprites;
  const FontTable& fonts;
  const SoundList& sounds;
  const std::vector<LinkRow>& links;
  const AppSettings& settings;
  const InputScript* script = nullptr;            // headless input
  std::unique_ptr<HttpClient> scripted_http;      // --http-replies
  std::function<void(long)> scripted_http_frame;  // tells it the frame
  std::optional<LocalDate> today;                 // --today
  LoadBehaviour ad_behaviour;                     // --ads
  FrameTimes* frame_times = nullptr;              // --frame-times
};

// With --headless: the offscreen renderer, the loopback mixer, scripted input
// and no device. Returns nothing and sets `error` when it cannot start.
std::unique_ptr<PlatformBundle> make_headless_platform(PlatformInputs inputs, std::string* error);

// A window, the audio device and its input, paced to the frame rate.
// Returns nothing and sets `error` when it cannot start.
std::unique_ptr<PlatformBundle> make_window_platform(PlatformInputs inputs, std::string* error);

}  // namespace rp
