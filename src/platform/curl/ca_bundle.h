#pragma once

#include <string>

namespace rp {

// The certificate authorities the HTTP client trusts, as PEM text. A desktop
// build reads the system bundle plus one optional extra CA; a phone build,
// which has no bundle to read, passes the PEM it ships.
struct CaBundle {
  std::string pem;
};

// Where the system's CA bundle lies on Debian.
inline constexpr const char* kSystemCaFile = "/etc/ssl/certs/ca-certificates.crt";

// The system bundle (when readable) followed by `extra_ca_file` (empty: none).
// Returns false and sets `error` when the extra file cannot be read or holds
// no PEM certificate.
bool load_ca_bundle(const std::string& extra_ca_file, const std::string& system_ca_file,
                    CaBundle* bundle, std::string* error);

}  // namespace rp
