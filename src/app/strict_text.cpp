/*
 * Turns text into a date or a frame count, and yields nothing when the text has any other shape.
 * Both parsers check the length and the digits first, so the helpers never read past the end and
 * the conversion cannot fail halfway.
 */
#include "app/strict_text.h"

namespace rp {
namespace {

bool all_digits(const std::string& text, std::size_t from, std::size_t count) {
  for (std::size_t i = from; i < from + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

// Expects digits that all_digits() has passed: for "2024" n runs 2, 20, 202, 2024.
int number_at(const std::string& text, std::size_t from, std::size_t count) {
  int n = 0;
  for (std::size_t i = from; i < from + count; ++i) n = n * 10 + (text[i] - '0');
  return n;
}

}  // namespace

std::optional<LocalDate> parse_date(const std::string& text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !all_digits(text, 0, 4) ||
      !all_digits(text, 5, 2) || !all_digits(text, 8, 2)) {
    return std::nullopt;
  }
  LocalDate date;
  date.year = number_at(text, 0, 4);
  date.month = number_at(text, 5, 2);
  date.day = number_at(text, 8, 2);
  // Digits in the right places can still name no day, as in 2023-02-30.
  if (!date.valid()) return std::nullopt;
  return date;
}

std::optional<std::int64_t> parse_frame_count(const std::string& text) {
  // 2^62 has 19 digits; a longer text is out of range whatever it holds.
  if (text.empty() || text.size() > 19 || !all_digits(text, 0, text.size())) return std::nullopt;
  std::int64_t n = 0;
  for (char c : text) n = n * 10 + (c - '0');  // 19 digits fit in 63 bits
  if (n < 1 || n > kMaxFrames) return std::nullopt;
  return n;
}

}  // namespace rp
