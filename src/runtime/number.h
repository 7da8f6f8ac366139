#pragma once

#include <cmath>

namespace rp {

// Two numbers closer than this count as equal. It is far above the rounding
// left by a few decimal additions (ten subtractions of 0.1 from 1 leave about
// 1.4e-16) and far below the smallest step the app takes (0.0025 of gain).
inline constexpr double kNumberTolerance = 1e-9;

inline bool nearly_equal(double a, double b) { return std::fabs(a - b) < kNumberTolerance; }
inline bool at_most(double a, double b) { return a < b || nearly_equal(a, b); }
inline bool at_least(double a, double b) { return a > b || nearly_equal(a, b); }

}  // namespace rp
