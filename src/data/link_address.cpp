/*
 * Builds outbound addresses by joining a server address from the caller to a fixed path; the
 * package id is percent-encoded, the server address is taken as it stands.
 */
#include "data/link_address.h"

namespace rp {

std::string percent_encode(const std::string& value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : value) {
    // Where char is signed, a byte such as 0xC3 would be negative and index outside kHex.
    const auto c = static_cast<unsigned char>(ch);
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                            (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += ch;
    } else {
      out += '%';
      // High four bits first: a space, 0x20, becomes %20.
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string store_page_address(const std::string& store_address, const std::string& package) {
  return store_address + kStoreDetailsPath + "?id=" + percent_encode(package);
}

std::string privacy_policy_address(const std::string& maker_server_address) {
  return maker_server_address + kPrivacyPolicyPath;
}

}  // namespace rp
