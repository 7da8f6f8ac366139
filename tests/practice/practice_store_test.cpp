/*
 * Saves specs into a temporary folder and reads them back through a newly built store, so the
 * answer has to come from the disk and not from memory. A missing or unreadable file loads as
 * nothing.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/ini/practice_file_store.h"
#include "temp_folder.h"

namespace rp {
namespace {

TEST(PracticeFileStore, KeepsTheLastSpecInAFileOfItsOwn) {
  test::TempFolder folder;
  PracticeFileStore store(folder.path().string());
  EXPECT_FALSE(store.load());
  store.save("bpm=80,click=1");
  store.save("count-in=2");
  EXPECT_EQ(PracticeFileStore(folder.path().string()).load(), "count-in=2");
  EXPECT_TRUE(std::filesystem::is_regular_file(folder.path() / "practice.txt"));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "check_.ini"));
}

TEST(PracticeFileStore, WhatIsNoTextReadsAsNothingSaved) {
  test::TempFolder folder;
  std::filesystem::create_directory(folder.path() / "practice.txt");
  EXPECT_FALSE(PracticeFileStore(folder.path().string()).load());
  test::TempFolder other;
  // The explicit length keeps the trailing zero byte; without it the string would end at "bpm=8".
  test::write_file((other.path() / "practice.txt").string(), std::string("bpm=8\0", 6));
  EXPECT_FALSE(PracticeFileStore(other.path().string()).load());
}

}  // namespace
}  // namespace rp
