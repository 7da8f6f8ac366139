#pragma once

#include <string>

namespace rp {

// Hears the frame runtime's own operations (for the trace).
class WorldObserver {
 public:
  virtual ~WorldObserver() = default;
  virtual void on_set_fps(double fps) = 0;
  virtual void on_goto(const std::string& screen) = 0;
  virtual void on_end() = 0;
};

}  // namespace rp
