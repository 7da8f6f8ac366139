#pragma once

#include "ports/device.h"

namespace rp {

class SdlDevice final : public Device {
 public:
  void power_saving_off() override;
  void open_url(const std::string& url) override;
};

// Debug lines through SDL_Log (stderr on desktops, logcat on phones).
class SdlDebugLog final : public DebugLog {
 public:
  void line(const std::string& text) override;
};

}  // namespace rp
