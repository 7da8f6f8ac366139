/*
 * Damages the shipped catalogue and sound list in one way per case and checks that loading fails
 * with a DataError that points at the fault. Each case starts from the shipped text, changes it,
 * writes the result into a temporary folder and loads it from there. The message must contain the
 * path of the file and each fragment listed for the case. Catalogue cases load the shipped sound
 * list unchanged, so the fault can only come from the catalogue.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "data/catalogue.h"
#include "data/data_error.h"
#include "temp_folder.h"

namespace rp {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using test::TempFolder;

// The shipped folder is only read here; spoiled copies go to a temporary folder.
const fs::path kData = RP_SOURCE_DATA_DIR;

// Binary mode keeps the bytes as they are on every platform, so a case starts from exactly what is
// shipped.
std::string read_text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_text(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
}

// The message of the DataError that `load` throws, or a failure when it
// throws none.
std::string data_error_of(const std::function<void()>& load) {
  // Only DataError is caught. Any other exception leaves this function and fails the test, so a
  // raw JSON library error does not pass for a proper message.
  try {
    load();
  } catch (const DataError& e) {
    return e.what();
  }
  // Marks the test as failed but lets it go on; the empty text returned then fails the searches
  // for the file and the fragments too.
  ADD_FAILURE() << "no DataError";
  return {};
}

struct BrokenCatalogue {
  // Also becomes part of the test's name, so it must be unique within the table and hold only
  // letters, digits or underscores.
  const char* name;
  // Turns the shipped file's text into the broken one.
  std::function<std::string(const std::string& shipped)> spoil;
  // Each fragment must occur somewhere in the message; their order is not checked.
  std::vector<const char*> says;  // the entry and the fault
};

// Wraps a change to the parsed document as a change to the text: parse, change, write out again.
// The change is captured by value because the returned function runs long after this call has
// ended. Cases that need text which is not JSON, such as the truncated one, supply their own
// function instead.
std::function<std::string(const std::string&)> edit(std::function<void(Json&)> change) {
  return [change](const std::string& shipped) {
    Json doc = Json::parse(shipped);
    change(doc);
    return doc.dump(1);
  };
}

class CatalogueRejects : public ::testing::TestWithParam<BrokenCatalogue> {};

TEST_P(CatalogueRejects, WithADataErrorNamingFileAndEntry) {
  const BrokenCatalogue& broken = GetParam();
  const TempFolder folder;
  const fs::path file = folder.path() / "catalogue.json";
  write_text(file, broken.spoil(read_text(kData / "catalogue.json")));
  // Loaded outside data_error_of, so a fault in the shipped sound list cannot be mistaken for the
  // expected error.
  const SoundList sounds = SoundList::load(kData / "sounds.json");
  const std::string message = data_error_of([&] { (void)Catalogue::load(file, sounds); });
  EXPECT_NE(message.find(file.string()), std::string::npos) << message;
  for (const char* part : broken.says) {
    EXPECT_NE(message.find(part), std::string::npos) << message << "\nlacks: " << part;
  }
  // The message stays on one line even when the bad value holds a line break, as the pad type in
  // PadTypeNotAName does.
  EXPECT_EQ(message.find('\n'), std::string::npos) << message;
}

// Positions in "pads" count from 0 while rows count from 1. In RowDropped, erasing pads[5] removes
// row 6, so row 7 slides into its place and the message reads "row 7, expected 6". LastRowMissing
// erases the final entry, where no later row is displaced, so only the total of 279 against 280
// can reveal it.
INSTANTIATE_TEST_SUITE_P(
    BrokenFiles, CatalogueRejects,
    ::testing::Values(
        BrokenCatalogue{
            "LastRowMissing", edit([](Json& d) { d["pads"].erase(279); }), {"279", "280"}},
        BrokenCatalogue{"RowAdded",
                        edit([](Json& d) {
                          // The copy gets the next row number and a pad type of its own, so that
                          // it is wrong only in being the 281st row.
                          Json extra = d["pads"][279];
                          extra["row"] = 22;
                          extra["pad_type"] = "object999";
                          d["pads"].push_back(extra);
                        }),
                        {"281", "280"}},
        BrokenCatalogue{"RowDropped",
                        edit([](Json& d) { d["pads"].erase(5); }),
                        {"pads[5]", "row 7, expected 6"}},
        BrokenCatalogue{"DuplicatePadType",
                        edit([](Json& d) { d["pads"][3]["pad_type"] = "sngs_2"; }),
                        {"pads[3]", "sngs_2", "twice"}},
        BrokenCatalogue{"IndexOutOfRange",
                        edit([](Json& d) { d["pads"][7]["sound"] = 999; }),
                        {"pads[7] (sngs_8)", "999"}},
        BrokenCatalogue{
            "NegativeIndex", edit([](Json& d) { d["pads"][7]["sound"] = -1; }), {"pads[7]", "-1"}},
        BrokenCatalogue{"IndexOfAnUnusedSlot",
                        edit([](Json& d) { d["pads"][22]["sound"] = 23; }),
                        {"pads[22]", "23"}},
        BrokenCatalogue{"IndexNamingAnotherRecording",
                        edit([](Json& d) { d["pads"][5]["sound"] = 6; }),
                        {"pads[5] (sngs_6)", "r1_s7", "r1_s6"}},
        BrokenCatalogue{"PadPlayingTheClick",
                        edit([](Json& d) {
                          // Name and index are changed together; changing one alone would be a
                          // mismatch between them, which IndexNamingAnotherRecording covers.
                          d["pads"][5]["recording"] = "klick_crash";
                          d["pads"][5]["sound"] = 281;
                        }),
                        {"pads[5]", "click"}},
        BrokenCatalogue{"LabelAsText",
                        edit([](Json& d) { d["pads"][2]["label"] = "3"; }),
                        {"pads[2]", "\"label\"", "whole number"}},
        BrokenCatalogue{"SoundAsFraction",
                        edit([](Json& d) { d["pads"][2]["sound"] = 2.5; }),
                        {"pads[2]", "\"sound\"", "whole number"}},
        BrokenCatalogue{"PadTypeAsNumber",
                        edit([](Json& d) { d["pads"][2]["pad_type"] = 3; }),
                        {"pads[2]", "\"pad_type\"", "text"}},
        BrokenCatalogue{"PadTypeNotAName",
                        edit([](Json& d) { d["pads"][2]["pad_type"] = "sngs 3\nx"; }),
                        {"pads[2]", "\"pad_type\""}},
        BrokenCatalogue{"RecordingMissing",
                        edit([](Json& d) { d["pads"][4].erase("recording"); }),
                        {"pads[4]", "missing", "\"recording\""}},
        BrokenCatalogue{"LabelMissing",
                        edit([](Json& d) { d["pads"][4].erase("label"); }),
                        {"pads[4]", "missing", "\"label\""}},
        BrokenCatalogue{"MisspeltKey",
                        edit([](Json& d) {
                          // The value is copied before the old key goes. The entry now has both an
                          // unknown key and a missing one, and the message has to name the unknown
                          // one.
                          d["pads"][4]["lable"] = d["pads"][4]["label"];
                          d["pads"][4].erase("label");
                        }),
                        {"pads[4]", "lable"}},
        BrokenCatalogue{"SeriesOutOfRange",
                        edit([](Json& d) { d["pads"][279]["series"] = 10; }),
                        {"pads[279]", "series"}},
        BrokenCatalogue{"NoPadList", edit([](Json& d) { d.erase("pads"); }), {"\"pads\""}},
        BrokenCatalogue{"Truncated",
                        [](const std::string& s) { return s.substr(0, s.size() / 2); },
                        {"not valid JSON"}},
        BrokenCatalogue{"Empty", [](const std::string&) { return std::string(); }, {"empty"}},
        BrokenCatalogue{
            "OnlyWhitespace", [](const std::string&) { return std::string(" \n"); }, {"empty"}}),
    [](const ::testing::TestParamInfo<BrokenCatalogue>& info) {
      return std::string(info.param.name);
    });

// A plain test can share the suite's name, since the parameterised tests run under the BrokenFiles
// prefix. The folder is left empty, so the path is valid but nothing is there.
TEST(CatalogueRejects, AMissingFile) {
  const TempFolder folder;
  const SoundList sounds = SoundList::load(kData / "sounds.json");
  const fs::path file = folder.path() / "catalogue.json";
  const std::string message = data_error_of([&] { (void)Catalogue::load(file, sounds); });
  EXPECT_NE(message.find(file.string()), std::string::npos) << message;
  EXPECT_NE(message.find("missing"), std::string::npos) << message;
}

struct BrokenSounds {
  const char* name;
  // Works on the parsed document, so these cases are always valid JSON with wrong content.
  std::function<void(Json&)> change;
  std::vector<const char*> says;
};

class SoundListRejects : public ::testing::TestWithParam<BrokenSounds> {};

TEST_P(SoundListRejects, WithADataErrorNamingFileAndEntry) {
  const TempFolder folder;
  const fs::path file = folder.path() / "sounds.json";
  Json doc = Json::parse(read_text(kData / "sounds.json"));
  GetParam().change(doc);
  write_text(file, doc.dump(1));
  const std::string message = data_error_of([&] { (void)SoundList::load(file); });
  EXPECT_NE(message.find(file.string()), std::string::npos) << message;
  for (const char* part : GetParam().says) {
    EXPECT_NE(message.find(part), std::string::npos) << message << "\nlacks: " << part;
  }
}

// For a duplicate it is the later entry that is named: sounds[2] is given index 1, and the message
// must point at sounds[2] rather than at the entry that held the index first.
INSTANTIATE_TEST_SUITE_P(
    BrokenFiles, SoundListRejects,
    ::testing::Values(
        BrokenSounds{"DuplicateName",
                     [](Json& d) { d["sounds"][1]["name"] = "r1_s1"; },
                     {"sounds[1]", "r1_s1", "twice"}},
        BrokenSounds{"DuplicateIndex",
                     [](Json& d) { d["sounds"][2]["index"] = 1; },
                     {"sounds[2]", "index 1", "twice"}},
        BrokenSounds{
            "NegativeIndex", [](Json& d) { d["sounds"][2]["index"] = -3; }, {"sounds[2]", "-3"}},
        BrokenSounds{"NameWithUpperCase",
                     [](Json& d) { d["sounds"][2]["name"] = "R1_s3"; },
                     {"sounds[2]", "R1_s3"}},
        BrokenSounds{"IndexAsText",
                     [](Json& d) { d["sounds"][2]["index"] = "2"; },
                     {"sounds[2]", "\"index\"", "whole number"}},
        BrokenSounds{"NameMissing",
                     [](Json& d) { d["sounds"][2].erase("name"); },
                     {"sounds[2]", "missing", "\"name\""}},
        BrokenSounds{"Empty", [](Json& d) { d["sounds"] = Json::array(); }, {"empty"}}),
    [](const ::testing::TestParamInfo<BrokenSounds>& info) {
      return std::string(info.param.name);
    });

}  // namespace
}  // namespace rp
