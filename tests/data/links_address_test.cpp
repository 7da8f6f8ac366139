/*
 * Runs tables of inputs through the percent encoder, the two address builders and the package id
 * check, comparing each answer with a literal. The tests share no state and need no order. The
 * encoder is tried alone, then through a store page address whose id holds a space and an
 * ampersand, while the id check refuses such characters outright.
 */
#include <gtest/gtest.h>

#include <string>

#include "data/link_address.h"
#include "data/link_table.h"

namespace rp {
namespace {

TEST(LinkAddress, PercentEncodeKeepsUnreservedAndEncodesTheRest) {
  const struct {
    // Strings rather than char pointers, because the last row is a single NUL byte that a pointer
    // would turn into an empty input.
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"com.quembri.velmora", "com.quembri.velmora"},
      {"AZaz09-._~", "AZaz09-._~"},
      {"a b", "a%20b"},
      {"x&y=1", "x%26y%3D1"},
      {"a/b?c#d", "a%2Fb%3Fc%23d"},
      {"100%", "100%25"},
      {"+", "%2B"},
      {"\xC3\xA9", "%C3%A9"},  // UTF-8 bytes, upper-case hex
      {std::string("\0", 1), "%00"},
  };
  for (const auto& c : cases) EXPECT_EQ(percent_encode(c.in), c.out) << c.in;
}

TEST(LinkAddress, StorePageAndPrivacyPolicyAddresses) {
  const struct {
    std::string got, want;
  } cases[] = {
      {store_page_address("https://play.google.com", "com.quembri.velmora"),
       "https://play.google.com/store/apps/details?id=com.quembri.velmora"},
      {store_page_address("https://store.example.test:8443", "com.companyname.galvidi"),
       "https://store.example.test:8443/store/apps/details?id=com.companyname.galvidi"},
      {store_page_address("https://s.test", "a b&c"),
       "https://s.test/store/apps/details?id=a%20b%26c"},
      {privacy_policy_address("https://maker.example.test"),
       "https://maker.example.test/PrivacyPolicyPlimbarto.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(LinkTable, ValidPackageId) {
  const struct {
    const char* id;
    bool valid;
  } cases[] = {
      {"com.quembri.velmora", true},
      {"com.companyname.galvidi", true},
      {"a.b", true},
      {"com.Quembri.app_2", true},
      {"", false},
      {"com", false},                // one part only
      {"com.quembri.x&y=1", false},  // query characters
      {"../x", false},
      {"com..x", false},
      {".com.x", false},
      {"com.x.", false},
      {"com.1x", false},  // a part starts with a digit
      {"com._x", false},
      {"com.x-y", false},
      {"com.x y", false},
      {"com.x/y", false},
      {"com.x%2Fy", false},
  };
  for (const auto& c : cases) EXPECT_EQ(valid_package_id(c.id), c.valid) << '"' << c.id << '"';
  // 302 characters in two well-formed parts, the same shape as the accepted "a.b", so only the
  // length can be the reason for refusal.
  EXPECT_FALSE(valid_package_id("a." + std::string(300, 'b')));
}

}  // namespace
}  // namespace rp
