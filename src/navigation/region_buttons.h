/*
 * Holds the table that drives the region buttons: object type, image, target screen and the steps
 * of a press. Registration makes one object type per row, and the press handler walks the row's
 * steps in order, so behaviour is changed here by editing data.
 */
#pragma once

#include <array>
#include <string>
#include <vector>

namespace rp {

// What a region button does on press, step by step, in its own order.
enum class RegionStep { kRemoveMarkers, kGoToScreen, kAdvertTick };

struct RegionButton {
  const char* type;
  const char* image;
  const char* screen;
  std::vector<RegionStep> steps;
};

// The table is built on the first call and lives until the program ends, so the reference stays
// valid. Four rows include an advert tick; "khaleeg_b_obj" runs it first, the other three last.
inline const std::array<RegionButton, 9>& region_buttons() {
  using S = RegionStep;
  static const std::array<RegionButton, 9> kButtons = {{
      {"sharq_1_bl",
       "btn_sharq_1",
       "room_1_sharqy_1",
       {S::kRemoveMarkers, S::kGoToScreen, S::kAdvertTick}},
      {"sharqy_2_bl", "btn_sharqy_2", "room2_sharqy_2", {S::kGoToScreen, S::kRemoveMarkers}},
      {"iraq_blo_s",
       "btn_iraq",
       "room3_iraqy",
       {S::kRemoveMarkers, S::kGoToScreen, S::kAdvertTick}},
      {"khaleeg_b_obj",
       "btn_khaleeg",
       "room4_khaleej",
       {S::kAdvertTick, S::kRemoveMarkers, S::kGoToScreen}},
      {"maghrib_b_obj",
       "btn_maghrib",
       "room5_mgharby",
       {S::kRemoveMarkers, S::kGoToScreen, S::kAdvertTick}},
      {"turk_b_obj", "btn_turk", "room6_turky", {S::kRemoveMarkers, S::kGoToScreen}},
      {"irany_b_obj", "btn_irany", "room7_irany", {S::kRemoveMarkers, S::kGoToScreen}},
      {"kurdy_b_obj", "btn_kurdy", "room8_kurdy", {S::kRemoveMarkers, S::kGoToScreen}},
      {"ymani_b_o", "btn_ymani", "room9_ymani", {S::kRemoveMarkers, S::kGoToScreen}},
  }};
  return kButtons;
}

}  // namespace rp
