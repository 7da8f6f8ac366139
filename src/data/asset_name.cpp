/*
 * Accepts a name only when it has 1 to 64 characters, each from the allowed set.
 */
#include "data/asset_name.h"

namespace rp {

bool is_asset_name(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  for (const char c : name) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  return true;
}

}  // namespace rp
