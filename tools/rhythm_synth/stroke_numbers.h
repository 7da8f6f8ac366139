#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace rp::synth {

// The force of a stroke as written on the command line: a plain decimal
// number ("0.8", "1", ".5"; no sign, exponent or space) from 0 to 1.2.
std::optional<double> parse_velocity(std::string_view text);

// A seed: decimal digits only, and a value that fits in 64 bits.
std::optional<std::uint64_t> parse_seed(std::string_view text);

}  // namespace rp::synth
