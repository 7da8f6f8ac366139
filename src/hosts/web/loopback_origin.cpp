/*
 * Tells whether an origin points at this machine by cutting the host out of the text and comparing
 * it, in lower case, with three whole names.
 */
#include "hosts/web/loopback_origin.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace rp {

bool is_loopback_origin(const std::string& origin) {
  const auto scheme_end = origin.find("://");
  if (scheme_end == std::string::npos) return false;
  const std::string rest = origin.substr(scheme_end + 3);
  // An IPv6 host is bracketed; any other ends at the port or the path.
  const auto host_end =
      !rest.empty() && rest[0] == '[' ? rest.find(']') + 1 : rest.find_first_of(":/");
  std::string host = rest.substr(0, host_end == 0 ? std::string::npos : host_end);
  if (host.find('@') != std::string::npos) return false;
  std::transform(host.begin(), host.end(), host.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  static constexpr std::array<const char*, 3> kLoopback = {"127.0.0.1", "[::1]", "localhost"};
  return std::any_of(kLoopback.begin(), kLoopback.end(),
                     [&](const char* name) { return host == name; });
}

}  // namespace rp
