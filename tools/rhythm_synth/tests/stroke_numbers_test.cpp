/*
 * Runs one table of texts through both number parsers, so each row states what the text means as a
 * velocity and as a seed. Rows sit on both sides of the limits: 1.2 and 1.3, 2^64 - 1 and 2^64.
 */
#include "rhythm_synth/stroke_numbers.h"

#include <gtest/gtest.h>

#include <string>

namespace rp::synth {
namespace {

// An empty optional means that the parser must refuse the text; "1" is valid for both, "0.8" only
// as a velocity.
struct NumberCase {
  const char* text;
  std::optional<double> velocity;
  std::optional<std::uint64_t> seed;
};

TEST(StrokeNumbers, OnlyPlainNumbersInRange) {
  // The table keeps a bare pointer into this string, so it has to outlive the loop.
  const std::string four_hundred_nines(400, '9');
  const NumberCase cases[] = {
      {"0.8", 0.8, std::nullopt},
      {"1", 1.0, 1},
      {"0", 0.0, 0},
      {"1.2", 1.2, std::nullopt},
      {".5", 0.5, std::nullopt},
      {"18446744073709551615", std::nullopt, 18446744073709551615ULL},
      {"18446744073709551616", std::nullopt, std::nullopt},  // 2^64
      {four_hundred_nines.c_str(), std::nullopt, std::nullopt},
      {"1.3", std::nullopt, std::nullopt},
      {"-1", std::nullopt, std::nullopt},
      {"-0.1", std::nullopt, std::nullopt},
      {"+1", std::nullopt, std::nullopt},
      {"NaN", std::nullopt, std::nullopt},
      {"nan", std::nullopt, std::nullopt},
      {"inf", std::nullopt, std::nullopt},
      {"1e-1", std::nullopt, std::nullopt},
      {"0x10", std::nullopt, std::nullopt},
      {" 1", std::nullopt, std::nullopt},
      {"1 ", std::nullopt, std::nullopt},
      {"1.0.0", std::nullopt, std::nullopt},
      {".", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
  };
  for (const NumberCase& c : cases) {
    // Quotes in the trace make the empty text and stray spaces visible in a failure.
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    EXPECT_EQ(parse_velocity(c.text), c.velocity);
    EXPECT_EQ(parse_seed(c.text), c.seed);
  }
}

}  // namespace
}  // namespace rp::synth
