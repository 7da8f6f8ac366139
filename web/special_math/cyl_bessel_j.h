#pragma once

// libc++ has none of C++17's special math functions, and the synthesizer's
// drum heads need std::cyl_bessel_j. The browser build gives it libstdc++'s
// own implementation, compiled from the build machine's GCC headers (the
// folder of <tr1/bessel_function.tcc> comes on the include path), so that
// the browser finds the same modes as the desktop build.

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#define _GLIBCXX_VISIBILITY(visibility)
#define _GLIBCXX_BEGIN_NAMESPACE_VERSION
#define _GLIBCXX_END_NAMESPACE_VERSION
#define _GLIBCXX_USE_STD_SPEC_FUNCS 1
#define _GLIBCXX_USE_C99_MATH 1
#define _GLIBCXX_USE_C99_MATH_TR1 1
#define __N(text) text

#include <tr1/bessel_function.tcc>

namespace std {
// As libstdc++'s: the order promoted to double with the argument.
inline double cyl_bessel_j(double order, double x) {
  return __detail::__cyl_bessel_j<double>(order, x);
}
}  // namespace std
