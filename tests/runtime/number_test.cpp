#include "runtime/number.h"

#include <gtest/gtest.h>

namespace rp {
namespace {

TEST(NumberTolerance, CountsDecimalRoundingAsEqualButNotARealStep) {
  double alpha = 1;
  for (int i = 0; i < 10; ++i) alpha -= 0.1;
  EXPECT_NE(alpha, 0.0);  // the remainder the tolerance exists for
  EXPECT_TRUE(at_most(alpha, 0));
  EXPECT_TRUE(nearly_equal(alpha, 0));
  EXPECT_FALSE(at_most(0.0025, 0));  // the smallest step the app takes
  EXPECT_FALSE(nearly_equal(0.1, 0));
  EXPECT_TRUE(at_least(550.0 - 1e-12, 550));
}

}  // namespace
}  // namespace rp
