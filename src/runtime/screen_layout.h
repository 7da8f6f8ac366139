#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rp {

struct Placement {
  std::string type;
  double x = 0;
  double y = 0;
  std::optional<double> depth;
  std::optional<std::string> image;
};

// What a screen holds when it is entered, in creation order.
struct ScreenLayout {
  std::string name;
  std::string title;          // what the screen is called to the user
  double height = 1280;       // content height
  double view_height = 1280;  // height of view 0
  double view_y = 0;          // view offset at entry
  std::uint32_t background = 0;
  std::vector<Placement> placements;
};

using LayoutSet = std::map<std::string, ScreenLayout>;

}  // namespace rp
