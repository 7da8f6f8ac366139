#pragma once

#include <string>

namespace rp {

// Sounds and pad types are named in a-z, 0-9 and _, at most 64 characters:
// the names become file names.
bool is_asset_name(const std::string& name);

}  // namespace rp
