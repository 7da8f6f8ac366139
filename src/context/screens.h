/*
 * Names the app's screens and lists them in one order: the launch screen, the first page, then the
 * nine rhythm screens as the array has them, eleven in all.
 */
#pragma once

#include <array>
#include <string>
#include <vector>

namespace rp {

inline const std::string kLaunchScreen = "launch";
inline const std::string kFirstPage = "first_page";
inline const std::array<std::string, 9> kRhythmScreens = {
    "room_1_sharqy_1", "room2_sharqy_2", "room3_iraqy", "room4_khaleej", "room5_mgharby",
    "room6_turky",     "room7_irany",    "room8_kurdy", "room9_ymani"};

inline std::vector<std::string> all_screens() {
  std::vector<std::string> names = {kLaunchScreen, kFirstPage};
  names.insert(names.end(), kRhythmScreens.begin(), kRhythmScreens.end());
  return names;
}

}  // namespace rp
