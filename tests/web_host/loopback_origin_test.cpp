/*
 * Checks which origin texts count as this machine: loopback names with a scheme, in either letter
 * case, with or without a port.
 */
#include "hosts/web/loopback_origin.h"

#include <gtest/gtest.h>

namespace rp {
namespace {

TEST(LoopbackOrigin, OnlyThisMachinesNamesCount) {
  for (const char* origin : {"http://127.0.0.1:8080", "http://127.0.0.1", "https://localhost:9",
                             "http://LOCALHOST", "http://[::1]:8080", "http://[::1]"}) {
    EXPECT_TRUE(is_loopback_origin(origin)) << origin;
  }
  // Refused are longer hosts that merely begin with a loopback name, and a loopback host behind a
  // user name.
  for (const char* origin :
       {"https://rhythmpads.example", "http://127.0.0.1.example.com", "http://localhost.evil",
        "http://10.0.0.1:8080", "http://[::2]", "http://user@localhost", "127.0.0.1", "", "null",
        "http://", "file://"}) {
    EXPECT_FALSE(is_loopback_origin(origin)) << origin;
  }
}

}  // namespace
}  // namespace rp
