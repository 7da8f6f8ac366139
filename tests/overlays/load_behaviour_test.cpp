/*
 * Checks which mode strings LoadBehaviour::parse accepts and the delay in frames each one gives,
 * then the bounds of the window default.
 */
#include "overlays/local_ads/load_behaviour.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace rp {
namespace {

// An `expected` of nullopt means the text is refused. That differs from kNever, a valid behaviour
// whose delay is itself empty.
struct ModeCase {
  const char* mode;
  std::optional<LoadBehaviour> expected;
};

class LoadBehaviourParse : public ::testing::TestWithParam<ModeCase> {};

TEST_P(LoadBehaviourParse, AcceptsTheHarnessModesOnly) {
  const ModeCase& c = GetParam();
  EXPECT_EQ(LoadBehaviour::parse(c.mode), c.expected) << c.mode;
}

const LoadBehaviour kNever{std::nullopt};

// "loaded" equals "after:1". Leading zeros are allowed, and the delay may be 100000 but not
// 100001. Signs, spaces, fractions, exponents and capitals are refused, and so is a number too
// large for 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Modes, LoadBehaviourParse,
    ::testing::Values(ModeCase{"loaded", LoadBehaviour{1}}, ModeCase{"never", kNever},
                      ModeCase{"after:0", LoadBehaviour{0}}, ModeCase{"after:1", LoadBehaviour{1}},
                      ModeCase{"after:90", LoadBehaviour{90}},
                      ModeCase{"after:007", LoadBehaviour{7}},
                      ModeCase{"after:100000", LoadBehaviour{100000}},
                      ModeCase{"after:100001", std::nullopt},
                      ModeCase{"after:9999999999", std::nullopt}, ModeCase{"after:", std::nullopt},
                      ModeCase{"after:-1", std::nullopt}, ModeCase{"after:+5", std::nullopt},
                      ModeCase{"after: 5", std::nullopt}, ModeCase{"after:5 ", std::nullopt},
                      ModeCase{"after:1.5", std::nullopt}, ModeCase{"after:1e3", std::nullopt},
                      ModeCase{"after5", std::nullopt}, ModeCase{"After:5", std::nullopt},
                      ModeCase{"Loaded", std::nullopt}, ModeCase{"loaded ", std::nullopt},
                      ModeCase{"", std::nullopt}, ModeCase{"always", std::nullopt}),
    [](const auto& info) {
      // Test names must be unique, and replacing characters can make two modes alike: "after:+5"
      // and "after: 5" both become "after__5". The index keeps them apart and also gives the empty
      // mode a name.
      std::string name = std::to_string(info.index) + "_";
      for (const char ch : std::string(info.param.mode)) {
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      }
      return name;
    });

TEST(LoadBehaviour, WindowDefaultIsARealisticDelay) {
  const LoadBehaviour window = LoadBehaviour::window_default();
  // Reading an empty optional is undefined, so this must stop the test if the default were to
  // never load.
  ASSERT_TRUE(window.delay_frames.has_value());
  EXPECT_GE(*window.delay_frames, 30);
  EXPECT_LE(*window.delay_frames, 300);
}

}  // namespace
}  // namespace rp
