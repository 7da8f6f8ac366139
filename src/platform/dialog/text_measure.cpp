#include "platform/dialog/text_measure.h"

namespace rp {

namespace {
constexpr double kAverageAdvance = 0.56;  // of the font size
constexpr double kDefaultSize = 30;       // when the style leaves the font's own size
}  // namespace

double estimate_text_width(std::string_view utf8, const TextStyle& style) {
  std::size_t characters = 0;
  for (const char ch : utf8) {
    if ((static_cast<unsigned char>(ch) & 0xc0) != 0x80) ++characters;  // not a continuation byte
  }
  const double size = style.size > 0 ? style.size : kDefaultSize;
  return static_cast<double>(characters) * size * kAverageAdvance;
}

}  // namespace rp
