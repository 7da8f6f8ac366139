#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "headless_run.h"
#include "practice_support.h"

namespace rp::test {
namespace {

struct BadSpec {
  const char* name;
  const char* spec;
  const char* line;  // what stderr says, whole
};

class BadPracticeSpecs : public ::testing::TestWithParam<BadSpec> {};

// A bad settings text is a bad command line: exit 2 and one line naming the fault,
// before anything starts.
TEST_P(BadPracticeSpecs, AreABadCommandLine) {
  HeadlessRun run;
  run.frames(5).arg("--practice").arg(GetParam().spec);
  EXPECT_EQ(run.run(), 2);
  EXPECT_EQ(run.stderr_text(), std::string(GetParam().line) + "\n");
  EXPECT_TRUE(run.trace().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Practice, BadPracticeSpecs,
    ::testing::Values(
        BadSpec{"UnknownKey", "tempo=80",
                "--practice: unknown key \"tempo\" (bpm, count-in, click, mute, skeleton, "
                "trainer)"},
        BadSpec{"OutOfRange", "bpm=301",
                "--practice: bpm: \"301\" is not a whole number from 30 "
                "to 300"},
        BadSpec{"Malformed", "bpm=80,,click=1", "--practice: an empty item in \"bpm=80,,click=1\""},
        BadSpec{"TrainerShort", "trainer=80:120",
                "--practice: trainer: \"80:120\" is not FROM:TO:STEP:EVERY"}),
    [](const auto& info) { return std::string(info.param.name); });

void store(const HeadlessRun& run, const std::string& text) {
  write_text(run.storage() / "practice.txt", text);
}

struct Source {
  const char* name;
  const char* stored;   // practice.txt before the run; nullptr: none
  const char* outside;  // --practice; nullptr: none
  const char* spec;     // the settings the run plays by
};

class PracticeSources : public ::testing::TestWithParam<Source> {};

// Settings from outside win over stored ones; stored ones hold without them;
// neither is written back unless the sheet closes.
TEST_P(PracticeSources, OutsideWinsOverStored) {
  const Source& s = GetParam();
  HeadlessRun run;
  run.start_screen(kPracticeScreen).frames(3);
  if (s.stored != nullptr) store(run, s.stored);
  if (s.outside != nullptr) run.arg("--practice").arg(s.outside);
  ASSERT_EQ(run.run(), 0) << run.stderr_text();
  for (long f = 0; f <= 3; ++f) EXPECT_EQ(run.frame(f).at("practice").at("spec"), s.spec);
  const std::filesystem::path file = run.storage() / "practice.txt";
  if (s.stored != nullptr) {
    EXPECT_EQ(read_text(file), s.stored);
  } else {
    EXPECT_FALSE(std::filesystem::exists(file));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Practice, PracticeSources,
    ::testing::Values(Source{"Neither", nullptr, nullptr, ""},
                      Source{"OutsideOnly", nullptr, "click=1,bpm=70", "bpm=70,click=1"},
                      Source{"StoredOnly", "count-in=2\n", nullptr, "count-in=2"},
                      Source{"OutsideOverStored", "count-in=2\n", "bpm=70", "bpm=70"},
                      Source{"EmptyOutsideOverStored", "count-in=2\n", "", ""},
                      Source{"StoredThatIsNoSpec", "bpm=9000\n", nullptr, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The practice file is kept apart from check_.ini: the availability gate's
// reads and writes are the same calls with it as without it.
TEST(PracticeStore, AddsNoCallsOfTheSettingsFile) {
  const auto gate_calls = [](bool with_practice) {
    HeadlessRun run;
    run.frames(200).today("2026-06-01");
    if (with_practice) store(run, "bpm=70\n");
    EXPECT_EQ(run.run(), 0) << run.stderr_text();
    std::vector<Json> calls;
    for (const char* op : {"settings_read", "settings_write"}) {
      for (const auto& [frame, call] : run.all_calls(op)) calls.push_back({frame, call});
    }
    return calls;
  };
  const std::vector<Json> plain = gate_calls(false);
  EXPECT_FALSE(plain.empty());
  EXPECT_EQ(gate_calls(true), plain);
}

}  // namespace
}  // namespace rp::test
