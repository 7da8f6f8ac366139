#pragma once

#include <array>
#include <string>
#include <unordered_map>

#include "runtime/object_type.h"

namespace rp {

struct Instance {
  int id = 0;
  const ObjectType* type = nullptr;
  double x = 0;
  double y = 0;
  double depth = 0;
  int image = -1;  // sprite index, -1: none
  double alpha = 1;
  double xscale = 1;
  double yscale = 1;
  // Frame in which each timer slot runs out; 0: not set.
  std::array<long, kTimerSlots> timer_due{};
  bool alive = true;
  // Fields of the object type's own (numbers and texts by name).
  std::unordered_map<std::string, double> num;
  std::unordered_map<std::string, std::string> text;
};

struct Box {
  double left = 0, top = 0, right = 0, bottom = 0;
  [[nodiscard]] bool contains(double px, double py) const {
    return px >= left && px < right && py >= top && py < bottom;
  }
};

}  // namespace rp
