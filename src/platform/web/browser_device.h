#pragma once

#include <string>

#include "ports/device.h"

namespace rp {

// The device as a page sees it: a screen wake lock where the browser has one,
// and addresses opened in a new tab.
class BrowserDevice final : public Device {
 public:
  void power_saving_off() override;
  void open_url(const std::string& url) override;
};

// The debug log is the browser's console.
class ConsoleLog final : public DebugLog {
 public:
  void line(const std::string& text) override;
};

}  // namespace rp
