#pragma once

#include <vector>

#include "context/services.h"
#include "context/shared_state.h"
#include "data/app_settings.h"
#include "data/catalogue.h"
#include "data/link_table.h"
#include "data/rhythm_sheets.h"
#include "runtime/world.h"

namespace rp {

// What every object type's handlers work with: the world, the shared state,
// the platform's services and the app's data. One for the whole run; the
// handlers capture it by reference when their types are registered, before
// the services are attached, so they read `services` when they run.
struct HandlerContext {
  World& world;
  SharedState& state;
  Services services;
  const AppSettings& settings;
  const Catalogue& catalogue;
  const SoundList& sounds;
  const std::vector<LinkRow>& links;
  double display_height = 1280;                 // pixels of the device's display
  const RhythmSheets* rhythm_sheets = nullptr;  // null: no rhythm is known

  [[nodiscard]] int click_sound() const { return sounds.click(); }
};

}  // namespace rp
