/*
 * Checks how numbers turn into settings text and back. format_number() writes whole values without
 * a decimal point, and parse_number() has to return the very same value from that text, or nothing
 * for text that is not one finite number.
 */
#include "platform/ini/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace rp {
namespace {

TEST(NumberText, WritesWholeNumbersAsPlainDigits) {
  EXPECT_EQ(format_number(1000), "1000");
  EXPECT_EQ(format_number(0), "0");
  EXPECT_EQ(format_number(-42), "-42");
  EXPECT_EQ(format_number(0.1), "0.1");
}

// 4.9e-324 is the smallest positive double and max() the largest, so both ends of the range are
// covered. 9007199254740993 is 2^53 + 1, which a double cannot hold; the literal itself becomes
// 9007199254740992 before the test begins.
TEST(NumberText, EveryFiniteNumberReadsBackAsItself) {
  const std::vector<double> values = {0,
                                      1,
                                      365,
                                      1000,
                                      -7,
                                      0.1,
                                      1.0 / 3,
                                      2.5e-8,
                                      1e22,
                                      -1e-300,
                                      4.9e-324,
                                      std::numeric_limits<double>::max(),
                                      9007199254740993.0};
  for (double value : values) {
    SCOPED_TRACE(format_number(value));
    const auto back = parse_number(format_number(value));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, value);
  }
}

TEST(NumberText, ReadsOnlyWholeFiniteNumbers) {
  struct Case {
    std::string text;
    std::optional<double> value;
  };
  // Spaces around the number, one leading plus and a full pair of quotes are accepted. The number
  // has to use up all that remains, which rules out "12abc", "0x10" and "1,5"; 1e999 is refused
  // because it overflows a double.
  const std::vector<Case> cases = {
      {"12", 12},
      {" 12 ", 12},
      {"+5", 5},
      {"-0.5", -0.5},
      {"\"123.000000\"", 123},
      {"1e3", 1000},
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"abc", std::nullopt},
      {"12abc", std::nullopt},
      {"1 2", std::nullopt},
      {"inf", std::nullopt},
      {"-inf", std::nullopt},
      {"nan", std::nullopt},
      {"1e999", std::nullopt},
      {"0x10", std::nullopt},
      {"+-1", std::nullopt},
      {"++1", std::nullopt},
      {"\"\"", std::nullopt},
      {"\"12", std::nullopt},
      {"1,5", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + c.text + "'");
    EXPECT_EQ(parse_number(c.text), c.value);
  }
}

}  // namespace
}  // namespace rp
