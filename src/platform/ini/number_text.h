#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rp {

// The settings' text form of numbers: the shortest text that reads back as
// the same double ("1000", "0.1", "1e+22"), independent of the locale.
std::string format_number(double value);

// A finite number, optionally signed and optionally in double quotes, with
// nothing else but surrounding blanks; anything else is no number.
std::optional<double> parse_number(std::string_view text);

}  // namespace rp
