#pragma once

#include <string>

namespace rp {

class Device {
 public:
  virtual ~Device() = default;
  // Keep the screen from dimming or locking for the rest of the run.
  virtual void power_saving_off() = 0;
  // Hand an address to the browser or store app; no answer comes back.
  virtual void open_url(const std::string& url) = 0;
};

class DebugLog {
 public:
  virtual ~DebugLog() = default;
  virtual void line(const std::string& text) = 0;
};

}  // namespace rp
