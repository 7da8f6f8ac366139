#pragma once

// Helpers for the practice checks: where the practice sheet's controls
// stand once it is open, from its layout data.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>

#include "headless_run.h"
#include "pads_support.h"

namespace rp::test {

inline constexpr const char* kPracticeScreen = "room_1_sharqy_1";

// The readout strip's centre at entry, where a press opens the sheet.
inline std::pair<double, double> readout_strip_centre() {
  return placed_centre(kPracticeScreen, "rhythm_readout");
}

// View-pixel centre of a sheet control, the sheet being open at the top of
// the view.
inline std::pair<double, double> control_centre(const std::string& type) {
  std::ifstream in(source_data_dir() / "practice_sheet.json");
  const Json sheet = Json::parse(in);
  const Json& panel = sheet.at("panel");
  for (const Json& c : sheet.at("controls")) {
    if (c.at("type") != type) continue;
    return {
        panel.at("x").get<double>() + c.at("x").get<double>() + c.at("width").get<double>() / 2,
        panel.at("top").get<double>() + c.at("y").get<double>() + c.at("height").get<double>() / 2};
  }
  ADD_FAILURE() << "no sheet control " << type;
  return {0, 0};
}

// A tap on a control of the open sheet.
inline std::string tap_control(long frame, const std::string& type) {
  const auto [x, y] = control_centre(type);
  return tap(frame, x, y);
}

inline std::string open_sheet(long frame) {
  const auto [x, y] = readout_strip_centre();
  return tap(frame, x, y);
}

}  // namespace rp::test
