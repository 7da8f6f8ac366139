#include "overlays/dialog/text_measure.h"

namespace rp {

namespace {
// Average advances, as a share of the font size, measured on DejaVu Sans Bold
// and Noto Naskh Arabic Bold; joined Arabic letters are narrow.
constexpr double kLatinAdvance = 0.62;
constexpr double kArabicAdvance = 0.42;
constexpr double kSpaceAdvance = 0.3;
constexpr double kDefaultSize = 30;  // when the style leaves the font's own size

// Lead bytes of the two-byte UTF-8 sequences of U+0600..U+07FF.
bool arabic_lead_byte(unsigned char byte) { return byte >= 0xd8 && byte <= 0xdf; }
}  // namespace

double estimate_text_width(std::string_view utf8, const TextStyle& style) {
  double ems = 0;
  for (const char ch : utf8) {
    const auto byte = static_cast<unsigned char>(ch);
    if ((byte & 0xc0) == 0x80) continue;  // continuation byte
    if (ch == ' ') {
      ems += kSpaceAdvance;
    } else {
      ems += arabic_lead_byte(byte) ? kArabicAdvance : kLatinAdvance;
    }
  }
  return ems * (style.size > 0 ? style.size : kDefaultSize);
}

}  // namespace rp
