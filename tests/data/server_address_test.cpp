// Which maker-server addresses a run accepts: https base addresses always;
// a web page's own origin as it is, whatever its scheme; nothing else.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "data/app_settings.h"
#include "data/data_error.h"

namespace rp {
namespace {

struct AddressCase {
  const char* name;
  std::string own_origin;  // empty: a desktop run
  std::string maker;
  std::optional<std::string> accepted_as;  // nothing: refused
};

class ServerAddress : public testing::TestWithParam<AddressCase> {};

TEST_P(ServerAddress, IsAcceptedOnlyWhenSafe) {
  const AddressCase& c = GetParam();
  // Loading waits inside a lambda so that each branch below can run it within its own check, one
  // for the value and one for the exception.
  const auto load = [&] {
    return load_app_settings(std::string(RP_SOURCE_DATA_DIR) + "/settings.json", c.maker,
                             std::nullopt, AddressRules{c.own_origin});
  };
  if (c.accepted_as) {
    EXPECT_EQ(load().maker_server_address, *c.accepted_as);
  } else {
    // A refusal must be a DataError; another exception type fails the test as well.
    EXPECT_THROW(load(), DataError);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ServerAddress,
    testing::Values(AddressCase{"HttpsOnDesktop", "", "https://example.org/",
                                "https://example.org"},
                    AddressCase{"HttpOnDesktop", "", "http://127.0.0.1:8080", std::nullopt},
                    AddressCase{"PageOrigin", "http://127.0.0.1:8080", "http://127.0.0.1:8080",
                                "http://127.0.0.1:8080"},
                    AddressCase{"HttpsBesidePageOrigin", "http://127.0.0.1:8080",
                                "https://example.org", "https://example.org"},
                    AddressCase{"OtherHttpBesidePageOrigin", "http://127.0.0.1:8080",
                                "http://127.0.0.1:8081", std::nullopt},
                    AddressCase{"PageOriginWithAPath", "http://127.0.0.1:8080",
                                "http://127.0.0.1:8080/x", std::nullopt},
                    AddressCase{"PageOriginLookalike", "http://127.0.0.1:8080",
                                "http://127.0.0.1:8080.evil.example", std::nullopt}),
    [](const testing::TestParamInfo<AddressCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rp
