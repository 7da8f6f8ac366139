/*
 * Checks that wrap_lines fills lines with whole words up to a maximum width. Text is measured by a
 * stand-alone function that ignores the style, so expected widths can be counted by hand. A table
 * compares exact lines, and a last test checks the width rule on longer text.
 */
#include "overlays/dialog/line_wrap.h"

#include <gtest/gtest.h>

namespace rp {
namespace {

// Ten pixels a character (UTF-8 code point), whatever the style.
double ten_per_character(std::string_view utf8, const TextStyle&) {
  double width = 0;
  for (const char ch : utf8) {
    // UTF-8 continuation bytes have the top bits 10 and add nothing, so a two-byte Arabic letter
    // counts 10 once.
    if ((static_cast<unsigned char>(ch) & 0xc0) != 0x80) width += 10;
  }
  return width;
}

struct WrapCase {
  const char* name;
  const char* text;
  double max_width;
  std::vector<std::string> lines;
};

class WrapLines : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapLines, FillsLinesWithWholeWordsInOrder) {
  const WrapCase& c = GetParam();
  EXPECT_EQ(wrap_lines(c.text, c.max_width, TextStyle{}, ten_per_character), c.lines);
}

// The limit is inclusive: "one two" is 7 characters, 70 pixels, so it fits in 70 but splits at 69.
// A word wider than the limit stays whole on its own line, and empty text gives no lines at all.
// The first Arabic line is exactly 200 wide, and the full sentence exactly 360.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrapLines,
    ::testing::Values(
        WrapCase{"fits", "short", 100, {"short"}},
        WrapCase{"exactly_fits", "one two three", 70, {"one two", "three"}},
        WrapCase{"one_short", "one two three", 69, {"one", "two", "three"}},
        WrapCase{"spaces_collapse", "  spaced   out  ", 1000, {"spaced out"}},
        WrapCase{
            "long_word_alone", "averyveryverylongword tail", 50, {"averyveryverylongword", "tail"}},
        WrapCase{"line_break", "a\nb c", 1000, {"a", "b c"}}, WrapCase{"empty", "", 100, {}},
        // The stored order is the reading order: the first words start the
        // first line, and the renderer shapes each line right-to-left.
        WrapCase{"arabic_first_words_first",
                 "التطبيق قيد التحديث, حاول في وقت اخر",
                 200,
                 {"التطبيق قيد التحديث,", "حاول في وقت اخر"}},
        WrapCase{"arabic_fits",
                 "التطبيق قيد التحديث, حاول في وقت اخر",
                 360,
                 {"التطبيق قيد التحديث, حاول في وقت اخر"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WrapLines, EveryLineWithMoreThanOneWordFits) {
  const std::string text =
      "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor";
  for (const double width : {60.0, 115.0, 230.0, 400.0}) {
    for (const std::string& line : wrap_lines(text, width, TextStyle{}, ten_per_character)) {
      // A line with no space is a single word and may exceed the limit: "consectetur," takes 120
      // pixels when the width is 60.
      if (line.find(' ') != std::string::npos) {
        EXPECT_LE(ten_per_character(line, TextStyle{}), width) << line;
      }
    }
  }
}

}  // namespace
}  // namespace rp
