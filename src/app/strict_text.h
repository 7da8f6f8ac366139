#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ports/clock.h"

namespace rp {

// The largest frame count a run may ask for: far beyond any real run, and
// with room to count past it without overflow.
constexpr std::int64_t kMaxFrames = std::int64_t{1} << 62;

// Exactly YYYY-MM-DD, four digits, two and two, naming a real day.
std::optional<LocalDate> parse_date(const std::string& text);
// Decimal digits only, no sign or space, from 1 to kMaxFrames.
std::optional<std::int64_t> parse_frame_count(const std::string& text);

}  // namespace rp
