#pragma once

#include <vector>

#include "app/services.h"
#include "app/shared_state.h"
#include "data/app_settings.h"
#include "data/catalogue.h"
#include "data/link_table.h"
#include "data/rhythm_sheets.h"
#include "runtime/world.h"

namespace rp {

// What the object types' handlers work with: the world, the shared state,
// the platform and the app's data.
struct Game {
  World& world;
  SharedState& state;
  Services services;
  const AppSettings& settings;
  const Catalogue& catalogue;
  const SoundList& sounds;
  const std::vector<LinkRow>& links;
  double display_height = 1280;                 // pixels of the device's display
  const RhythmSheets* rhythm_sheets = nullptr;  // null: no rhythm is known

  [[nodiscard]] int click_sound() const { return sounds.find("klick_crash"); }
};

}  // namespace rp
