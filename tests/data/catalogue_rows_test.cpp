/*
 * Compares the shipped catalogue, row by row and as a whole, with tables written out here. The
 * bulk of the expected rows is expanded from compact runs, while the irregular rows are also
 * spelled out singly and looked up by pad type. Further tests count rows and labels per series and
 * check which sound indexes the pads use. The data is loaded once for the suite and shared
 * read-only, so the tests do not depend on their order. A deliberate change to the catalogue needs
 * the matching tables and counts changed with it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "data/catalogue.h"

namespace rp {
namespace {

namespace fs = std::filesystem;

const fs::path kData = RP_SOURCE_DATA_DIR;

class ShippedCatalogue : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The sound list comes first because loading the catalogue needs it.
    sounds_ = new SoundList(SoundList::load(kData / "sounds.json"));
    catalogue_ = new Catalogue(Catalogue::load(kData / "catalogue.json", *sounds_));
  }
  static void TearDownTestSuite() {
    delete catalogue_;
    delete sounds_;
  }
  // Valid only between the suite's set-up and tear-down; outside them the pointer is null or
  // already deleted.
  static const SoundList& sounds() { return *sounds_; }
  static const Catalogue& catalogue() { return *catalogue_; }

 private:
  static inline SoundList* sounds_ = nullptr;
  static inline Catalogue* catalogue_ = nullptr;
};

// A run of consecutive rows: pad type number, label, recording number and
// sound index all go up by one from row to row.
struct Run {
  int series;
  int first_row;
  int count;
  const char* pad_prefix;
  int pad_number;
  int label;  // 0: the run is unlabelled
  const char* recording_prefix;
  int recording_number;
  int sound;
};

// A new run starts wherever one of the numbers does not go up by one. In series 2 the run at row
// 25 has label 26, so its four rows show 26 to 29, and the next run starts at row 29 with label
// 29: 25 is never shown and 29 appears twice.
constexpr Run kRuns[] = {
    {1, 1, 12, "sngs_", 1, 1, "r1_s", 1, 0},
    {1, 13, 11, "object", 277, 13, "r1_s", 13, 12},
    {1, 24, 20, "object", 227, 24, "r1_s", 52, 24},
    {1, 44, 20, "object", 247, 44, "r1_s", 72, 45},
    {1, 64, 3, "object", 267, 0, "r1_s", 92, 65},
    {1, 67, 5, "object", 270, 64, "r1_s", 95, 68},
    {2, 1, 10, "musics_t", 3, 1, "sound", 190, 73},
    {2, 11, 7, "object", 177, 11, "sound", 200, 83},
    {2, 18, 3, "object", 184, 18, "sound", 208, 91},
    {2, 21, 1, "object", 187, 21, "sound", 207, 90},
    {2, 22, 1, "object", 188, 22, "sound", 12, 173},
    {2, 23, 2, "object", 189, 23, "sound", 211, 94},
    {2, 25, 4, "object", 191, 26, "sound", 214, 97},
    {2, 29, 25, "object", 195, 29, "sound", 218, 101},
    {2, 54, 7, "object", 220, 54, "sound", 244, 126},
    {3, 1, 7, "anmls_t", 1, 1, "r2_s", 1, 133},
    {3, 8, 1, "object", 154, 0, "r2_s", 7, 139},
    {3, 9, 5, "object", 155, 9, "r2_s", 8, 140},
    {3, 14, 16, "object", 160, 14, "sound", 123, 145},
    {3, 30, 1, "object", 176, 8, "sound", 139, 161},
    {4, 1, 1, "anmls_t", 12, 1, "sound", 1, 162},
    {4, 2, 7, "object", 125, 2, "sound", 2, 163},
    {4, 9, 1, "object", 132, 0, "sound", 9, 170},
    {4, 10, 3, "object", 133, 10, "sound", 10, 171},
    {4, 13, 3, "object", 136, 13, "sound", 105, 174},
    {4, 16, 1, "object", 139, 0, "sound", 108, 177},
    {4, 17, 12, "object", 140, 17, "sound", 109, 178},
    {4, 29, 1, "object", 152, 16, "sound", 121, 190},
    {4, 30, 1, "object", 153, 9, "sound", 122, 191},
    {5, 1, 1, "anmls_t", 11, 1, "sound", 184, 192},
    {5, 2, 4, "object", 109, 2, "sound", 186, 193},
    {5, 6, 12, "object", 113, 6, "sound", 251, 197},
    {5, 18, 2, "object", 316, 18, "sound", 289, 209},
    {6, 1, 1, "anmls_t", 10, 1, "sound", 172, 211},
    {6, 2, 11, "object", 98, 2, "sound", 173, 212},
    {6, 13, 3, "object", 289, 13, "sound", 263, 255},
    {6, 16, 1, "object", 292, 0, "sound", 266, 258},
    {6, 17, 1, "object", 293, 16, "sound", 267, 259},
    {7, 1, 1, "anmls_t", 9, 1, "sound", 160, 223},
    {7, 2, 11, "object", 87, 2, "sound", 161, 224},
    {8, 1, 20, "object", 67, 1, "sound", 140, 235},
    {9, 1, 1, "object", 294, 1, "sound", 268, 260},
    {9, 2, 20, "object", 296, 2, "sound", 269, 261},
};

// Expands the runs in table order, which must therefore be catalogue order. For example, k = 2 in
// the first run gives row 3, pad sngs_3, label 3, recording r1_s3 and sound 2.
std::vector<PadRow> expected_rows() {
  std::vector<PadRow> rows;
  for (const Run& run : kRuns) {
    for (int k = 0; k < run.count; ++k) {
      PadRow row;
      row.series = run.series;
      row.row = run.first_row + k;
      row.pad_type = run.pad_prefix + std::to_string(run.pad_number + k);
      // For an unlabelled run the label stays empty rather than becoming 0, 1, 2.
      if (run.label != 0) row.label = run.label + k;
      row.recording = run.recording_prefix + std::to_string(run.recording_number + k);
      row.sound = run.sound + k;
      rows.push_back(row);
    }
  }
  return rows;
}

TEST_F(ShippedCatalogue, HoldsEveryRowInCatalogueOrder) {
  const std::vector<PadRow> expected = expected_rows();
  // Checks the table above before the catalogue: the counts of its runs must add up to 280.
  ASSERT_EQ(expected.size(), 280u);
  // Stops here on a different size, since the loop indexes both lists by the same position.
  ASSERT_EQ(catalogue().rows().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const PadRow& want = expected[i];
    const PadRow& got = catalogue().rows()[i];
    SCOPED_TRACE(want.pad_type);
    EXPECT_EQ(got.series, want.series);
    EXPECT_EQ(got.row, want.row);
    EXPECT_EQ(got.pad_type, want.pad_type);
    EXPECT_EQ(got.label, want.label);
    EXPECT_EQ(got.recording, want.recording);
    EXPECT_EQ(got.sound, want.sound);
    // Ties the two files together: the index must lead to the recording the row names.
    EXPECT_EQ(sounds().name(got.sound), got.recording);
  }
}

struct Irregular {
  const char* pad_type;
  int series;
  int row;
  std::optional<int> label;
  const char* recording;
  int sound;
};

// Mostly rows at the edges of runs or with a label unlike their row number. Some late rows carry a
// label that an earlier row lacks: in series 4, row 16 has none and row 29 shows 16, while row 9
// has none and row 30 shows 9.
const Irregular kIrregular[] = {
    {"sngs_1", 1, 1, 1, "r1_s1", 0},
    {"object267", 1, 64, std::nullopt, "r1_s92", 65},
    {"object268", 1, 65, std::nullopt, "r1_s93", 66},
    {"object269", 1, 66, std::nullopt, "r1_s94", 67},
    {"object270", 1, 67, 64, "r1_s95", 68},
    {"object184", 2, 18, 18, "sound208", 91},
    {"object187", 2, 21, 21, "sound207", 90},
    {"object188", 2, 22, 22, "sound12", 173},
    {"object191", 2, 25, 26, "sound214", 97},
    {"object194", 2, 28, 29, "sound217", 100},
    {"object195", 2, 29, 29, "sound218", 101},
    {"anmls_t7", 3, 7, 7, "r2_s7", 139},
    {"object154", 3, 8, std::nullopt, "r2_s7", 139},
    {"object176", 3, 30, 8, "sound139", 161},
    {"object132", 4, 9, std::nullopt, "sound9", 170},
    {"object135", 4, 12, 12, "sound12", 173},
    {"object139", 4, 16, std::nullopt, "sound108", 177},
    {"object152", 4, 29, 16, "sound121", 190},
    {"object153", 4, 30, 9, "sound122", 191},
    {"object289", 6, 13, 13, "sound263", 255},
    {"object292", 6, 16, std::nullopt, "sound266", 258},
    {"object293", 6, 17, 16, "sound267", 259},
    {"object315", 9, 21, 21, "sound288", 280},
};

TEST_F(ShippedCatalogue, IrregularRowsAreFoundByPadType) {
  for (const Irregular& want : kIrregular) {
    SCOPED_TRACE(want.pad_type);
    const PadRow* row = catalogue().find(want.pad_type);
    // Ends the test on a missing pad, as the lines below read through the pointer.
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->series, want.series);
    EXPECT_EQ(row->row, want.row);
    EXPECT_EQ(row->label, want.label);
    EXPECT_EQ(row->recording, want.recording);
    EXPECT_EQ(row->sound, want.sound);
    EXPECT_EQ(sounds().find(want.recording), want.sound);
  }
  // An unknown or empty pad type gives null, not some nearby row.
  EXPECT_EQ(catalogue().find("object25"), nullptr);
  EXPECT_EQ(catalogue().find(""), nullptr);
}

TEST_F(ShippedCatalogue, CountsOfRowsAndLabels) {
  // The sizes add up to 280 and the unlabelled rows to 7, which leaves the 273 labels expected
  // below. Series count from 1, hence the s - 1 when indexing.
  const int sizes[] = {71, 60, 30, 30, 19, 17, 12, 20, 21};
  const int unlabelled[] = {3, 0, 1, 2, 0, 1, 0, 0, 0};
  int labels = 0;
  std::set<std::string> none;
  for (int s = 1; s <= Catalogue::kSeries; ++s) {
    SCOPED_TRACE(s);
    const auto rows = catalogue().series(s);
    EXPECT_EQ(static_cast<int>(rows.size()), sizes[s - 1]);
    // front() on an empty list would be undefined, so an empty series ends the test here.
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front()->label, 1);  // each series begins at label 1
    int without = 0;
    for (const PadRow* row : rows) {
      if (row->label) {
        ++labels;
      } else {
        ++without;
        none.insert(row->pad_type);
      }
    }
    EXPECT_EQ(without, unlabelled[s - 1]);
  }
  EXPECT_EQ(labels, 273);
  EXPECT_EQ(none, (std::set<std::string>{"object267", "object268", "object269", "object154",
                                         "object132", "object139", "object292"}));
}

TEST_F(ShippedCatalogue, SeriesTwoShowsTwentyNineTwiceAndNoTwentyFive) {
  std::map<int, int> shown;
  // A row without a label would be counted under -1 and show up as an extra key in the size check
  // at the end.
  for (const PadRow* row : catalogue().series(2)) ++shown[row->label.value_or(-1)];
  // Uses count() because shown[25] would itself add the key and spoil that size.
  EXPECT_EQ(shown.count(25), 0u);
  EXPECT_EQ(shown[29], 2);
  for (int label = 1; label <= 60; ++label) {
    if (label != 25 && label != 29) {
      EXPECT_EQ(shown[label], 1) << label;
    }
  }
  // Sixty rows with one label shown twice leave 59 different labels.
  EXPECT_EQ(shown.size(), 59u);
}

TEST_F(ShippedCatalogue, PadsUseEveryIndexUpTo280ButThree) {
  // Maps each sound index to the pads that play it, in catalogue order.
  std::map<int, std::vector<std::string>> users;
  for (const PadRow& row : catalogue().rows()) users[row.sound].push_back(row.pad_type);
  for (int i = 0; i <= 280; ++i) {
    // These are the gaps between runs: one run ends at sound 22 and the next starts at 24, and
    // likewise around 44 and 96.
    const bool unused = i == 23 || i == 44 || i == 96;
    EXPECT_EQ(users.count(i) == 0, unused) << i;
  }
  // 281 indexes from 0 to 280, less the three unused.
  EXPECT_EQ(users.size(), 278u);
  // The map is sorted by key, so its last entry is the highest index in use.
  EXPECT_EQ(users.rbegin()->first, 280);
  // The two shared recordings, and no other.
  for (const auto& [index, pads] : users) {
    if (index == 139) {
      // The order matters: anmls_t7 is row 7 and object154 row 8 of the same series, and below,
      // object188 in series 2 comes before object135 in series 4.
      EXPECT_EQ(pads, (std::vector<std::string>{"anmls_t7", "object154"}));
    } else if (index == 173) {
      EXPECT_EQ(pads, (std::vector<std::string>{"object188", "object135"}));
    } else {
      EXPECT_EQ(pads.size(), 1u) << index;
    }
  }
}

TEST_F(ShippedCatalogue, ClickSoundIsListedAtAnIndexNoPadUses) {
  const int click = sounds().find("klick_crash");
  // find() gives -1 for an unknown name, so this must hold before the index is used.
  ASSERT_GE(click, 0);
  EXPECT_EQ(sounds().name(click), "klick_crash");
  for (const PadRow& row : catalogue().rows()) EXPECT_NE(row.sound, click) << row.pad_type;
  EXPECT_EQ(sounds().name(0), "r1_s1");
  EXPECT_EQ(sounds().name(280), "sound288");
  EXPECT_EQ(sounds().find("no_such_sound"), -1);
  // An index below zero or just past the end gives an empty name instead of failing.
  EXPECT_EQ(sounds().name(-1), "");
  EXPECT_EQ(sounds().name(sounds().size()), "");
}

}  // namespace
}  // namespace rp
