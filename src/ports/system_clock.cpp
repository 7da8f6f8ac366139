/*
 * Reads the local date afresh at each call unless one was fixed.
 */
#include "ports/system_clock.h"

#include <ctime>

namespace rp {

LocalDate SystemClock::today() {
  if (fixed_) return *fixed_;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900, tm_mon from 0.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace rp
