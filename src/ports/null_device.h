#pragma once

#include <string>

#include "ports/device.h"

namespace rp {

// The device of a run without a window: the screen stays on by itself and no
// address is opened.
class NullDevice final : public Device {
 public:
  void power_saving_off() override {}
  void open_url(const std::string&) override {}
};

}  // namespace rp
