#pragma once

namespace rp {

struct LocalDate {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  // 1 for 1 January, up to 365 or 366.
  [[nodiscard]] int day_of_year() const;
  [[nodiscard]] bool valid() const;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalDate today() = 0;
};

}  // namespace rp
