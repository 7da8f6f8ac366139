/*
 * Exercises the settings store against real files in a temporary folder. The tests write through
 * the store or place a file by hand, then read a number back by file, section and key, or look at
 * the raw text and the folder's entries. What cannot be read gives the caller's fallback, and a
 * write that fails has to leave the old file whole and no temporary one behind. Two tests force
 * such failures through folder permissions and a process limit, which they put back before they
 * check.
 */
#include "platform/ini/ini_settings_store.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace rp {
namespace {

using test::TempFolder;
using test::write_file;
namespace fs = std::filesystem;

// Differs from every value the tests store, so getting it back can only mean that the read fell
// back.
constexpr double kFallback = 1000;

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Hidden names are listed too, which is how a leftover temporary file would show. The order is
// unspecified, so compare the result only with lists of one entry.
std::vector<std::string> folder_entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

TEST(IniSettingsStore, NumbersReadBackExactly) {
  TempFolder folder;
  IniSettingsStore store(folder.path());
  // With six decimals 1e-9 would turn into 0, and 2e20 is past the range of a 64-bit integer, so a
  // shortcut through either form would show.
  for (double value : {0.0, 1.0, 17.0, 365.0, -3.0, 0.1, 1.0 / 3, 123.456, 1e-9, 2e20}) {
    SCOPED_TRACE(value);
    store.write("check_.ini", "day", "num", value);
    EXPECT_EQ(store.read("check_.ini", "day", "num", kFallback), value);
  }
}

TEST(IniSettingsStore, WholeNumbersAreStoredAsPlainDigits) {
  TempFolder folder;
  IniSettingsStore store(folder.path());
  store.write("check_.ini", "day", "num", 45);
  const std::string text = read_all((folder.path() / "check_.ini").string());
  EXPECT_NE(text.find("[day]"), std::string::npos) << text;
  // The line break is part of the search, so 45.000000 would not match.
  EXPECT_NE(text.find("num = 45\n"), std::string::npos) << text;
}

TEST(IniSettingsStore, MissingFileSectionOrKeyReadsAsFallback) {
  TempFolder folder;
  IniSettingsStore store(folder.path());
  EXPECT_EQ(store.read("check_.ini", "day", "num", kFallback), kFallback);
  store.write("check_.ini", "day", "num", 12);
  EXPECT_EQ(store.read("check_.ini", "night", "num", kFallback), kFallback);
  EXPECT_EQ(store.read("check_.ini", "day", "count", kFallback), kFallback);
  EXPECT_EQ(store.read("other.ini", "day", "num", kFallback), kFallback);
  IniSettingsStore nowhere((folder.path() / "no/such/folder").string());
  EXPECT_EQ(nowhere.read("check_.ini", "day", "num", kFallback), kFallback);
}

TEST(IniSettingsStore, UnusableContentReadsAsFallback) {
  const std::string valid = "[day]\nnum = 12\n";
  std::string padded_to_cap = valid;
  // The valid text takes 15 bytes. A comment line of semicolons with its line break fills the
  // rest, so the file is exactly kMaxFileBytes long and a single further byte passes the cap.
  padded_to_cap += std::string(IniSettingsStore::kMaxFileBytes - valid.size() - 1, ';') + "\n";
  struct Case {
    std::string name;
    std::string content;
    double expected;
  };
  // The binary case gives its length because of the NUL inside: 6 bytes in front and the 15 of the
  // valid text make 21. Its literal is split after \x7f, as the E of ELF would otherwise be read
  // as another hex digit.
  const std::vector<Case> cases = {
      {"valid", valid, 12},
      {"quoted value", "[day]\nnum=\"123.000000\"\n", 123},
      {"CRLF lines", "[day]\r\nnum = 12\r\n", 12},
      {"valid at the size cap", padded_to_cap, 12},
      {"one byte over the size cap", padded_to_cap + ";", kFallback},
      {"huge", valid + std::string(1 << 20, 'x'), kFallback},
      {"empty", "", kFallback},
      {"garbage", "}{ not an ini file at all", kFallback},
      {"binary",
       std::string("\x7f"
                   "ELF\0\x01[day]\nnum = 12\n",
                   21),
       kFallback},
      {"not a number", "[day]\nnum = soon\n", kFallback},
      {"number with trailing text", "[day]\nnum = 12 days\n", kFallback},
      {"empty value", "[day]\nnum =\n", kFallback},
      {"infinite", "[day]\nnum = inf\n", kFallback},
      {"not a number (nan)", "[day]\nnum = nan\n", kFallback},
      {"out of range", "[day]\nnum = 1e999\n", kFallback},
  };
  TempFolder folder;
  IniSettingsStore store(folder.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The file changes behind the store's back, so each read has to look at the disk again.
    write_file((folder.path() / "check_.ini").string(), c.content);
    EXPECT_EQ(store.read("check_.ini", "day", "num", kFallback), c.expected);
  }
}

TEST(IniSettingsStore, AFolderInPlaceOfTheFileReadsAsFallbackAndIsNotReplaced) {
  TempFolder folder;
  fs::create_directory((folder.path() / "check_.ini").string());
  IniSettingsStore store(folder.path());
  EXPECT_EQ(store.read("check_.ini", "day", "num", kFallback), kFallback);
  store.write("check_.ini", "day", "num", 5);
  EXPECT_TRUE(fs::is_directory((folder.path() / "check_.ini").string()));
  EXPECT_EQ(folder_entries(folder.path()), std::vector<std::string>{"check_.ini"})
      << "no temporary file is left behind";
}

TEST(IniSettingsStore, SpecialFilesInPlaceOfTheFileReadAsFallbackWithoutWaiting) {
  TempFolder folder;
  const std::string file = (folder.path() / "check_.ini").string();
  IniSettingsStore store(folder.path());
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);  // a blocking open would wait for a writer
  EXPECT_EQ(store.read("check_.ini", "day", "num", kFallback), kFallback);
  fs::remove(file);
  // /dev/zero has no end, so reading until the end of the file would not return.
  fs::create_symlink("/dev/zero", file);
  EXPECT_EQ(store.read("check_.ini", "day", "num", kFallback), kFallback);
}

TEST(IniSettingsStore, TempFilesLeftByAKilledWriterGoAtTheNextWriteOnceStale) {
  TempFolder folder;
  const std::string stale = (folder.path() / ".check_.ini.rhythmpads-writing-AbC123").string();
  const std::string fresh = (folder.path() / ".check_.ini.rhythmpads-writing-XyZ789").string();
  // Seven characters follow the last dash here, against six in the two names above.
  const std::string unrelated = (folder.path() / ".check_.ini.rhythmpads-writing-notours").string();
  for (const std::string& f : {stale, fresh, unrelated}) write_file(f, "[day]\nnum = 1\n");
  fs::last_write_time(stale, fs::file_time_type::clock::now() - std::chrono::seconds(61));
  // An hour old, so its age cannot be what spares it.
  fs::last_write_time(unrelated, fs::file_time_type::clock::now() - std::chrono::hours(1));
  IniSettingsStore store(folder.path());
  store.write("check_.ini", "day", "num", 5);
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(fresh)) << "a young one may be another writer's";
  EXPECT_TRUE(fs::exists(unrelated)) << "a name that is not ours stays";
  EXPECT_EQ(store.read("check_.ini", "day", "num", kFallback), 5);
}

TEST(IniSettingsStore, FileNamesArePlainNamesInTheFolder) {
  TempFolder folder;
  // The store works one level down, so "../escape.ini" would land in the temporary folder itself,
  // where the last check looks.
  IniSettingsStore store((folder.path() / "inner").string());
  for (const char* name : {"", ".", "..", "../escape.ini", "a/b.ini"}) {
    SCOPED_TRACE(name);
    store.write(name, "day", "num", 5);
    EXPECT_EQ(store.read(name, "day", "num", kFallback), kFallback);
  }
  EXPECT_FALSE(fs::exists((folder.path() / "escape.ini").string()));
}

TEST(IniSettingsStore, WriteKeepsTheOtherEntries) {
  TempFolder folder;
  IniSettingsStore store(folder.path());
  write_file((folder.path() / "check_.ini").string(),
             "; kept\n[day]\nnum = 1\nother = 2\n[more]\nx = 3\n");
  store.write("check_.ini", "day", "num", 200);
  store.write("check_.ini", "new", "y", 0.25);
  EXPECT_EQ(store.read("check_.ini", "day", "num", kFallback), 200);
  EXPECT_EQ(store.read("check_.ini", "day", "other", kFallback), 2);
  EXPECT_EQ(store.read("check_.ini", "more", "x", kFallback), 3);
  EXPECT_EQ(store.read("check_.ini", "new", "y", kFallback), 0.25);
}

TEST(IniSettingsStore, WriteReplacesAnUnusableFile) {
  TempFolder folder;
  IniSettingsStore store(folder.path());
  // Without the length the string would end at the first NUL and the file would be empty.
  write_file((folder.path() / "check_.ini").string(), std::string("\0\0\0binary", 9));
  store.write("check_.ini", "day", "num", 7);
  EXPECT_EQ(store.read("check_.ini", "day", "num", kFallback), 7);
}

TEST(IniSettingsStore, WriteCreatesTheStorageFolder) {
  TempFolder folder;
  IniSettingsStore store((folder.path() / "a/b").string());
  store.write("check_.ini", "day", "num", 9);
  EXPECT_EQ(store.read("check_.ini", "day", "num", kFallback), 9);
}

TEST(IniSettingsStore, NonFiniteValuesAreNotWritten) {
  TempFolder folder;
  IniSettingsStore store(folder.path());
  store.write("check_.ini", "day", "num", 3);
  store.write("check_.ini", "day", "num", std::numeric_limits<double>::infinity());
  store.write("check_.ini", "day", "num", std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(store.read("check_.ini", "day", "num", kFallback), 3);
}

TEST(IniSettingsStore, AWriteIntoAReadOnlyFolderLeavesTheOldFileWhole) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  TempFolder folder;
  IniSettingsStore store(folder.path());
  store.write("check_.ini", "day", "num", 3);
  const std::string before = read_all((folder.path() / "check_.ini").string());
  ::chmod(folder.path().c_str(), 0555);
  // Mode 0555 forbids new names in the folder, while overwriting the file in place would need only
  // the file's own permission. The mode goes back before the checks, so the folder is writable
  // again whatever they find.
  store.write("check_.ini", "day", "num", 4);
  ::chmod(folder.path().c_str(), 0755);
  EXPECT_EQ(read_all((folder.path() / "check_.ini").string()), before);
  EXPECT_EQ(folder_entries(folder.path()), std::vector<std::string>{"check_.ini"});
}

// Root ignores folder permissions, but not the file size limit: a write that
// runs out of room fails halfway, as on a full disk.
TEST(IniSettingsStore, AWriteThatFailsHalfwayLeavesTheOldFileWhole) {
  TempFolder folder;
  IniSettingsStore store(folder.path());
  store.write("check_.ini", "day", "num", 3);
  const std::string before = read_all((folder.path() / "check_.ini").string());

  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Only the soft limit is lowered. The hard one stays, since a process without privileges could
  // not raise it again.
  rlimit tiny = saved;
  tiny.rlim_cur = 4;
  // Going over the limit raises SIGXFSZ, which ends the process by default; ignored, it lets the
  // write fail with an error instead.
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
  // The limit holds for the whole process, so it spans just this one write. It is lifted before
  // the old handler comes back, as the signal could otherwise still strike with its default
  // effect.
  store.write("check_.ini", "day", "num", 123456789);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old_handler);

  EXPECT_EQ(read_all((folder.path() / "check_.ini").string()), before);
  EXPECT_EQ(store.read("check_.ini", "day", "num", kFallback), 3);
  EXPECT_EQ(folder_entries(folder.path()), std::vector<std::string>{"check_.ini"});
}

}  // namespace
}  // namespace rp
