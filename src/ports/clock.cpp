/*
 * Checks calendar dates and counts days by the Gregorian leap-year rule.
 */
#include "ports/clock.h"

namespace rp {
namespace {

bool leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in_month(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leap(year) ? 29 : kDays[month - 1];
}

}  // namespace

bool LocalDate::valid() const {
  // The month is checked before days_in_month() uses it as an index.
  return year >= 1 && month >= 1 && month <= 12 && day >= 1 && day <= days_in_month(year, month);
}

int LocalDate::day_of_year() const {
  int n = day;
  // Day 1 of month 3 in a leap year: 1 + 31 + 29 = 61.
  for (int m = 1; m < month; ++m) n += days_in_month(year, m);
  return n;
}

}  // namespace rp
