/*
 * Turns command-line text into a stroke force or a seed and gives an empty optional for malformed
 * or out-of-range input. Both parsers check the characters first, then let from_chars convert the
 * text and reject it if a value does not fit.
 */
#include "rhythm_synth/stroke_numbers.h"

#include <charconv>
#include <cmath>

namespace rp::synth {
namespace {

constexpr double kMaxVelocity = 1.2;

bool digits_and_one_point(std::string_view text) {
  int points = 0;
  int digits = 0;
  for (const char c : text) {
    if (c == '.') {
      ++points;
    } else if (c >= '0' && c <= '9') {
      ++digits;
    } else {
      return false;
    }
  }
  // A lone "." has no digit and fails, while ".5" and "1." both pass.
  return digits > 0 && points <= 1;
}

bool digits_only(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

std::optional<double> parse_velocity(std::string_view text) {
  // Checked by hand first: from_chars also takes "nan", "inf" and a sign.
  if (!digits_and_one_point(text)) return std::nullopt;
  double value = 0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  // 400 nines get through the character check but overflow a double, so here the error code
  // rejects them.
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  if (!std::isfinite(value) || value < 0 || value > kMaxVelocity) return std::nullopt;
  return value;
}

std::optional<std::uint64_t> parse_seed(std::string_view text) {
  if (!digits_only(text)) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;  // too big
  return value;
}

}  // namespace rp::synth
