#pragma once

#include "context/handler_context.h"
#include "runtime/type_registry.h"

namespace rp {

// The banner and interstitial placements and the inert video placement.
void register_advert_types(TypeRegistry& types, HandlerContext& context);

inline constexpr int kBannerSizeKind = 6;
inline constexpr int kBannerPosition = 0;

}  // namespace rp
