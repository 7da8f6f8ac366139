#pragma once

#include <string>

namespace rp {

inline constexpr const char* kStoreDetailsPath = "/store/apps/details";
inline constexpr const char* kPrivacyPolicyPath = "/PrivacyPolicyPlimbarto.txt";

// RFC 3986 percent-encoding of a query value (unreserved characters stay).
std::string percent_encode(const std::string& value);

std::string store_page_address(const std::string& store_address, const std::string& package);
std::string privacy_policy_address(const std::string& maker_server_address);

}  // namespace rp
