#pragma once

#include "platform/sdl/font_locator.h"

namespace rp {

// Asks fontconfig for the best match and insists that it is the family asked
// for: fontconfig always offers some fallback, which would hide a missing
// font package behind wrong-looking text.
class FontconfigFontLocator final : public FontLocator {
 public:
  std::string locate(const std::string& family, const std::string& style,
                     std::string* error) override;
};

}  // namespace rp
