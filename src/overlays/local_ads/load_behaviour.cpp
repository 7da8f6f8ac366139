/*
 * Parses the advert loading mode strictly. A text that is not a mode gives an empty result, while
 * "never" gives a value whose delay is empty, so callers must test the two separately.
 */
#include "overlays/local_ads/load_behaviour.h"

#include <string_view>

namespace rp {

namespace {

// Digits only: no sign, no spaces, no exponent; at most kMaxDelayFrames.
std::optional<int> parse_frame_count(std::string_view text) {
  // Nine digits reach at most 999999999, which fits a 32-bit int, so the sum cannot overflow
  // before the range check.
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  for (const char ch : text) {
    if (ch < '0' || ch > '9') return std::nullopt;
    value = value * 10 + (ch - '0');
  }
  if (value > LoadBehaviour::kMaxDelayFrames) return std::nullopt;
  return value;
}

}  // namespace

std::optional<LoadBehaviour> LoadBehaviour::parse(const std::string& mode) {
  if (mode == "loaded") return LoadBehaviour{1};
  if (mode == "never") return LoadBehaviour{std::nullopt};
  constexpr std::string_view kAfter = "after:";
  const std::string_view text = mode;
  if (!text.starts_with(kAfter)) return std::nullopt;
  const auto frames = parse_frame_count(text.substr(kAfter.size()));
  if (!frames) return std::nullopt;
  return LoadBehaviour{*frames};
}

}  // namespace rp
