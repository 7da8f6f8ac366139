#pragma once

#include <string>

namespace rp {

// True when the origin ("http://127.0.0.1:8080") names this machine by a
// loopback address or name: 127.0.0.1, [::1] or localhost.
bool is_loopback_origin(const std::string& origin);

}  // namespace rp
