/*
 * Replays stored inputs through the fuzz targets as ordinary tests. For each entry of kEntries the
 * parameterised test gathers the files under corpus and regressions in the folder of that name and
 * hands their bytes to the entry function. The folder test checks the opposite direction, from
 * folders back to targets.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "fuzz_target.h"

namespace rp::fuzz {
namespace {

const std::filesystem::path kFuzzDir = RP_FUZZ_DIR;

// A missing folder gives an empty list, so a target may have no regressions. Sorting fixes the
// replay order, which directory_iterator leaves unspecified.
std::vector<std::filesystem::path> files_in(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> files;
  if (!std::filesystem::is_directory(dir)) return files;
  for (const auto& item : std::filesystem::directory_iterator(dir)) {
    if (item.is_regular_file() && item.path().filename().string().front() != '.') {
      files.push_back(item.path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Binary mode and stream buffer iterators keep each byte, whitespace included. A file that cannot
// be opened reads as empty.
std::string bytes_of(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// Test names and failures show the target by its name.
void PrintTo(const NamedEntry& target, std::ostream* out) { *out << target.name; }

namespace {

class FuzzReplay : public ::testing::TestWithParam<NamedEntry> {};

TEST_P(FuzzReplay, SeedsAndRegressionsPass) {
  const NamedEntry target = GetParam();
  const auto seeds = files_in(kFuzzDir / "corpus" / target.name);
  // Without this, a target with no files would pass having run nothing.
  ASSERT_FALSE(seeds.empty()) << "no seed corpus for " << target.name;
  auto cases = seeds;
  const auto regressions = files_in(kFuzzDir / "regressions" / target.name);
  cases.insert(cases.end(), regressions.begin(), regressions.end());
  for (const auto& file : cases) {
    const std::string bytes = bytes_of(file);
    // Catching inside the loop names the offending file and lets the remaining ones run.
    try {
      target.entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    } catch (const std::exception& e) {
      ADD_FAILURE() << file.string() << ": " << e.what();
    }
  }
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(kEntries),
                         [](const auto& info) { return std::string(info.param.name); });

// A corpus folder that names no target would be replayed by nobody.
TEST(FuzzReplayFolders, EveryFolderBelongsToATarget) {
  std::set<std::string> names;
  for (const NamedEntry& target : kEntries) names.insert(target.name);
  for (const char* kind : {"corpus", "regressions"}) {
    if (!std::filesystem::is_directory(kFuzzDir / kind)) continue;
    for (const auto& item : std::filesystem::directory_iterator(kFuzzDir / kind)) {
      // Loose files directly under either folder are ignored.
      if (!item.is_directory()) continue;
      EXPECT_EQ(names.count(item.path().filename().string()), 1u)
          << kind << "/" << item.path().filename().string() << " belongs to no target";
    }
  }
}

}  // namespace
}  // namespace rp::fuzz
