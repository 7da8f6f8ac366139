// check_.ini in every unusable shape: the stored day reads as 1000, the gate
// asks, and a write that cannot land leaves the app running and the old data whole.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "headless_run.h"
#include "launch_gate_checks.h"

namespace rp::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kToday = "2026-03-01";  // day of the year 60

// Begins with a valid entry for day 60, so only its size of at least 1 MiB can make the file
// unusable. If the size limit were lost, the test would read 60 instead of 1000.
std::string huge_file() {
  std::string text = "[day]\nnum = 60\n";
  text += "[padding]\n";
  while (text.size() < (1u << 20)) {
    // The key is the length of the text so far, which grows on each pass, so no key repeats: the
    // first two are k25 and k33.
    const std::string key = std::to_string(text.size());
    text.append("k").append(key).append(" = 1\n");
  }
  return text;
}

// make is handed the path of check_.ini inside the run's storage and puts the unusable thing there
// before the program starts.
struct UnusableFile {
  const char* name;
  std::function<void(const fs::path& file)> make;
  bool replaced_by_write;  // a regular file is replaced; anything else stays as it is
};

class LaunchSettingsFile : public ::testing::TestWithParam<UnusableFile> {};

TEST_P(LaunchSettingsFile, ReadsAsThousandAsksAndRunsOn) {
  const UnusableFile& c = GetParam();
  HeadlessRun run;
  const fs::path file = run.storage() / "check_.ini";
  c.make(file);
  // Noted before the run, because a directory has no text to compare and the branches below need
  // to know what stood there at first.
  const bool was_directory = fs::is_directory(file);
  const std::string before = was_directory ? "" : read_text(file);
  run.frames(20).today(kToday).http_replies("5 0 1\n");
  ASSERT_EQ(run.run(), 0) << run.stderr_text();
  ASSERT_EQ(run.last_frame(), 20);
  ASSERT_EQ(run.calls(0, "settings_read").size(), 1u);
  // 1000 is no day of the year, so it can never equal today's number and the gate has to ask.
  EXPECT_EQ(run.calls(0, "settings_read")[0].at("value"), 1000);
  EXPECT_EQ(run.calls(1, "http_get").size(), 1u);
  ASSERT_EQ(run.calls(5, "settings_write").size(), 1u);
  // This is the call in the trace, expected even where the write cannot land; what reached the
  // disk is checked below.
  EXPECT_EQ(run.calls(5, "settings_write")[0].at("value"), 60);
  if (c.replaced_by_write) {
    // A second run is fed the file as the first one left it. Reading 60 and sending no request
    // proves that the replacement is a usable file and not merely a changed one.
    HeadlessRun later;
    later.frames(1).today(kToday).http_replies("").stored_settings(read_text(file));
    ASSERT_EQ(later.run(), 0) << later.stderr_text();
    EXPECT_EQ(later.calls(0, "settings_read").at(0).at("value"), 60);
    EXPECT_TRUE(later.all_calls("http_get").empty());
  } else if (was_directory) {
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_EQ(read_text(file / "keep.txt"), "kept");
  } else {
    EXPECT_EQ(read_text(file), before);
  }
  // No half-written leftovers next to it.
  for (const auto& entry : fs::directory_iterator(run.storage())) {
    EXPECT_EQ(entry.path().filename(), "check_.ini");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, LaunchSettingsFile,
    ::testing::Values(
        UnusableFile{"Empty", [](const fs::path& f) { write_text(f, ""); }, true},
        UnusableFile{"BinaryBytes",
                     [](const fs::path& f) {
                       using namespace std::string_literals;
                       // The s suffix keeps the literal's full length. Passed as a plain char
                       // pointer it would end at its first zero byte and repeat the Empty case.
                       write_text(f, "\x00\xff\xfe\x7f=\x01\n\x80\x00num\x00="s);
                     },
                     true},
        UnusableFile{"Garbage", [](const fs::path& f) { write_text(f, "]]]]==\n=\n[[[\nnum\n"); },
                     true},
        UnusableFile{"NotANumber", [](const fs::path& f) { write_text(f, "[day]\nnum = sixty\n"); },
                     true},
        UnusableFile{"NumberWithTrailingText",
                     [](const fs::path& f) { write_text(f, "[day]\nnum = 60days\n"); }, true},
        UnusableFile{"KeyInAnotherSection",
                     [](const fs::path& f) { write_text(f, "[night]\nnum = 60\n"); }, true},
        UnusableFile{"Huge", [](const fs::path& f) { write_text(f, huge_file()); }, true},
        UnusableFile{"DirectoryInItsPlace",
                     [](const fs::path& f) {
                       fs::create_directory(f);
                       // The child makes the directory non-empty, so a plain remove or a rename
                       // over it fails, and it shows afterwards that the contents survived.
                       write_text(f / "keep.txt", "kept");
                     },
                     false}),
    [](const ::testing::TestParamInfo<UnusableFile>& info) {
      // The name becomes the end of the test's name, so each must be unique and hold only letters,
      // digits or underscores.
      return std::string(info.param.name);
    });

TEST(LaunchSettingsFile, StorageFolderThatIsAFileIsLeftWholeAndTheAppRunsOn) {
  HeadlessRun run;
  // A regular file takes the folder's path, so check_.ini below it can be neither opened nor
  // created.
  fs::remove_all(run.storage());
  // The text would give 60 if the program read this file as the settings, so the 1000 below shows
  // that it did not.
  write_text(run.storage(), "[day]\nnum = 60\n");
  run.frames(20).today(kToday).http_replies("5 0 1\n");
  ASSERT_EQ(run.run(), 0) << run.stderr_text();
  ASSERT_EQ(run.last_frame(), 20);
  EXPECT_EQ(run.calls(0, "settings_read").at(0).at("value"), 1000);
  EXPECT_EQ(run.calls(5, "settings_write").size(), 1u);
  EXPECT_TRUE(fs::is_regular_file(run.storage()));
  EXPECT_EQ(read_text(run.storage()), "[day]\nnum = 60\n");
}

TEST(LaunchSettingsFile, AWriteKeepsTheFilesOtherEntries) {
  HeadlessRun run;
  // 200 differs from today's 60, so the gate asks and the reply in frame 5 causes a write. The
  // other entry has no 200 in it, so finding that text later would mean that the old day survived.
  run.stored_settings("[other]\nkeep = 7\n[day]\nnum = 200\n");
  run.frames(6).today(kToday).http_replies("5 0 1\n");
  ASSERT_EQ(run.run(), 0) << run.stderr_text();
  EXPECT_EQ(run.calls(0, "settings_read").at(0).at("value"), 200);
  const auto stored = run.stored_file();
  ASSERT_TRUE(stored.has_value());
  EXPECT_NE(stored->find("keep"), std::string::npos) << *stored;
  EXPECT_EQ(stored->find("200"), std::string::npos) << *stored;
}

}  // namespace
}  // namespace rp::test
