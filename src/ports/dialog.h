#pragma once

#include <string>

namespace rp {

// A message shown without stopping the frame loop. Its closing reaches the
// handlers "on dialog closed" through the frame loop.
class Dialog {
 public:
  virtual ~Dialog() = default;
  virtual void show(const std::string& text) = 0;
};

}  // namespace rp
