#pragma once

#include <optional>

#include "ports/clock.h"

namespace rp {

// The device's local date, or a fixed date when one is given (tests).
class SystemClock : public Clock {
 public:
  explicit SystemClock(std::optional<LocalDate> fixed = std::nullopt) : fixed_(fixed) {}
  LocalDate today() override;

 private:
  std::optional<LocalDate> fixed_;
};

}  // namespace rp
