/*
 * Checks that the date and frame count parsers accept a whole text or nothing, with no trimming or
 * partial reading.
 */
#include "app/strict_text.h"

#include <gtest/gtest.h>

namespace rp {
namespace {

TEST(ParseDate, TakesExactlyARealYearMonthDay) {
  const auto date = parse_date("2024-02-29");
  ASSERT_TRUE(date);
  EXPECT_EQ(date->year, 2024);
  EXPECT_EQ(date->month, 2);
  EXPECT_EQ(date->day, 29);
  // Many of these are ten characters long, like a good date, so length alone cannot refuse them;
  // 2023-02-29 fails only because that year has no leap day.
  for (const char* text : {"2024-1-011", "+024-03-01", "2024-03-1 ", " 2024-03-1", "2024/03/01",
                           "2023-02-29", "2024-13-01", "2024-00-10", "0000-01-01", "2024-03-001",
                           "20240-3-01", "2024-3-01", "", "2024-0x-01", "2024--3-01"}) {
    EXPECT_FALSE(parse_date(text)) << '"' << text << '"';
  }
}

TEST(ParseFrameCount, TakesOneToTwoToTheSixtyTwo) {
  EXPECT_EQ(parse_frame_count("1"), 1);
  EXPECT_EQ(parse_frame_count("0180"), 180);
  // Exactly two to the sixty-two is the last value taken; one more is refused.
  EXPECT_EQ(parse_frame_count("4611686018427387904"), kMaxFrames);
  for (const char* text :
       {"0", "", "4611686018427387905", "9223372036854775807", "18446744073709551616",
        "00000000000000000001", "-1", "+5", " 5", "5 ", "1e3", "0x10", "ten"}) {
    EXPECT_FALSE(parse_frame_count(text)) << '"' << text << '"';
  }
}

}  // namespace
}  // namespace rp
