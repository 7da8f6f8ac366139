/*
 * Checks how a rhythm document becomes recordings and clicks, and how its faults are reported. The
 * tests start from one good document, and most of them spoil a copy of it and read the list of
 * problems carried by the BookError. Parsing does not stop at the first fault: bases come first,
 * then recordings, then the sounds that were asked for but have no entry. The order and number of
 * the problems are part of what is checked, so a change to either shows up here.
 */
#include "synth/rhythm_book.h"

#include <gtest/gtest.h>

namespace rp::synth {
namespace {

using nlohmann::json;

// Builds a new document on each call, so a test may change its copy freely. The 16 strokes fill
// one 4/4 cycle, and a frame layer added to this base needs 16 steps too.
json good_book() {
  return json::parse(R"({
    "bases": {"maqsum": {"name": "Maqsum", "arabic": "مقسوم", "meter": "4/4",
                         "strokes": "D - T - - - T - D - - - T - - -"}},
    "recordings": {"r1_s1": {"base": "maqsum", "bpm": 100, "cycles": 3, "fill": "roll",
                             "frame": "riq", "ka": 0.2}},
    "clicks": {"klick_crash": {"ms": 60}}
  })");
}

TEST(RhythmBook, ReadsAGoodBook) {
  RhythmBook book = parse_rhythm_book(good_book());
  const Recording& rec = book.recordings.at("r1_s1");
  EXPECT_EQ(rec.base.drum.size(), 16u);
  EXPECT_EQ(rec.cycles, 3);
  EXPECT_EQ(rec.variation.fill, Fill::kRoll);
  EXPECT_EQ(rec.variation.frame, FrameKind::kRiq);
  // The sample count follows from the sample rate: 2.4 s at 48000 samples a second is 115200.
  EXPECT_DOUBLE_EQ(rec.variation.ka, 0.2);
  // 4/4 at 100 quarters a minute: 2.4 s.
  EXPECT_EQ(rec.cycle_samples(), 115200);
  EXPECT_TRUE(book.clicks.contains("klick_crash"));
}

// One way to spoil the recording r1_s1, with a word the message must contain so that the reader
// can tell which value is wrong.
struct MalformedCase {
  const char* what;
  const char* pointer;  // JSON pointer of the value to replace
  json value;
  const char* expected;  // part of the message besides the recording's name
};

class MalformedRecording : public testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedRecording, IsReportedWithItsName) {
  json doc = good_book();
  // The pointer may name a member that does not exist yet, as "swnig" does; indexing then adds it.
  // It may also replace the whole recording, as the case with 7 does.
  doc[json::json_pointer(GetParam().pointer)] = GetParam().value;
  try {
    parse_rhythm_book(doc);
    FAIL() << "accepted: " << GetParam().what;
  } catch (const BookError& e) {
    // One fault must give exactly one problem, with no follow-up lines. The check is fatal because
    // the next line takes the first element.
    ASSERT_EQ(e.problems().size(), 1u) << e.what();
    const std::string& problem = e.problems()[0];
    EXPECT_NE(problem.find("rhythms.json: recordings.r1_s1: "), std::string::npos) << problem;
    EXPECT_NE(problem.find(GetParam().expected), std::string::npos) << problem;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedRecording,
    testing::Values(MalformedCase{"unknown base", "/recordings/r1_s1/base", "maqsom", "maqsom"},
                    MalformedCase{"bpm out of range", "/recordings/r1_s1/bpm", 5, "bpm"},
                    MalformedCase{"bpm not a number", "/recordings/r1_s1/bpm", "fast", "number"},
                    MalformedCase{"fractional cycles", "/recordings/r1_s1/cycles", 2.5, "whole"},
                    MalformedCase{"no cycles", "/recordings/r1_s1/cycles", nullptr, "cycles"},
                    MalformedCase{"unknown fill", "/recordings/r1_s1/fill", "rolll", "rolll"},
                    MalformedCase{"unknown frame drum", "/recordings/r1_s1/frame", "tabla",
                                  "tabla"},
                    MalformedCase{"misspelt field", "/recordings/r1_s1/swnig", 0.1, "swnig"},
                    MalformedCase{"not an object", "/recordings/r1_s1", 7, "object"}));

TEST(RhythmBook, MissingFieldIsNamed) {
  json doc = good_book();
  // Erasing the member is not the same as setting it to null: an absent "bpm" has to be reported
  // as missing, not as a value of the wrong type.
  doc["recordings"]["r1_s1"].erase("bpm");
  try {
    parse_rhythm_book(doc);
    FAIL();
  } catch (const BookError& e) {
    EXPECT_NE(std::string(e.what()).find("recordings.r1_s1: missing \"bpm\""), std::string::npos)
        << e.what();
  }
}

TEST(RhythmBook, BadBaseIsNamedAndEveryProblemListed) {
  json doc = good_book();
  doc["bases"]["maqsum"]["strokes"] = "D - Q -";
  // This recording names a base that does not exist, a fault independent of the bad stroke above.
  doc["recordings"]["r1_s2"] = {{"base", "nothing"}, {"bpm", 100}, {"cycles", 2}};
  try {
    parse_rhythm_book(doc);
    FAIL();
  } catch (const BookError& e) {
    // Three problems come from two edits: the base with the unknown stroke, r1_s1 because its base
    // could not be read, and r1_s2 because its base is unknown.
    ASSERT_EQ(e.problems().size(), 3u) << e.what();
    EXPECT_NE(e.problems()[0].find("bases.maqsum: "), std::string::npos);
    EXPECT_NE(e.problems()[0].find("\"Q\""), std::string::npos);
    EXPECT_NE(e.problems()[1].find("recordings.r1_s1: "), std::string::npos);
    EXPECT_NE(e.problems()[2].find("recordings.r1_s2: "), std::string::npos);
  }
}

TEST(RhythmBook, LayerWithWrongStepCountIsRejected) {
  json doc = good_book();
  // All four tokens are valid frame strokes, so only the count is wrong: 4 steps against the 16 of
  // the drum layer.
  doc["bases"]["maqsum"]["frame_strokes"] = "B - S -";
  EXPECT_THROW(parse_rhythm_book(doc), BookError);
}

TEST(RhythmBook, MissingAndMalformedAreReportedTogether) {
  json doc = good_book();
  doc["recordings"]["r1_s1"]["fill"] = "rolll";
  try {
    // The second argument lists the sounds that need an entry. A click entry is enough for
    // klick_crash, and r1_s1 is reported for its bad fill only, not as missing as well, which
    // leaves two problems.
    parse_rhythm_book(doc, {"r1_s1", "r1_s2", "klick_crash"});
    FAIL();
  } catch (const BookError& e) {
    ASSERT_EQ(e.problems().size(), 2u) << e.what();
    EXPECT_NE(e.problems()[0].find("recordings.r1_s1: \"fill\" has no choice"), std::string::npos);
    EXPECT_EQ(e.problems()[1],
              "rhythms.json: sound \"r1_s2\" has neither a recording nor a click entry");
  }
}

TEST(RhythmBook, MissingRecordingIsNamed) {
  try {
    parse_rhythm_book(good_book(), {"r1_s1", "r1_s2", "klick_crash"});
    FAIL();
  } catch (const BookError& e) {
    ASSERT_EQ(e.problems().size(), 1u) << e.what();
    EXPECT_NE(e.problems()[0].find("\"r1_s2\""), std::string::npos) << e.problems()[0];
  }
}

}  // namespace
}  // namespace rp::synth
