#pragma once

#include "app/game.h"
#include "runtime/type_registry.h"

namespace rp {

// The banner and interstitial placements and the inert video placement.
void register_advert_types(TypeRegistry& types, Game& game);

inline constexpr int kBannerSizeKind = 6;
inline constexpr int kBannerPosition = 0;

}  // namespace rp
