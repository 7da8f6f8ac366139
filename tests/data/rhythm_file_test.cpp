/*
 * Checks how stroke lines and whole rhythm files are read, and the exact words of their faults.
 * The notation tests call read_stroke_line directly. The file tests start from the valid document
 * of small_file() and change a few fields, so a refusal can be traced to that change. Faults are
 * tested both ways: thrown as a DataError when the caller gives no list, and collected when it
 * does.
 */
#include "data/rhythm_file.h"

#include <gtest/gtest.h>

#include "data/data_error.h"

namespace rp {
namespace {

using Json = nlohmann::json;

// One token read as a whole line: the layer matters, since a letter has a meaning only within its
// own layer.
struct TokenCase {
  StrokeLayer layer;
  const char* token;
  Stroke stroke;
  bool accent;
};

TEST(StrokeNotation, EachTokenIsItsStroke) {
  const TokenCase cases[] = {
      {StrokeLayer::kDrum, "D", Stroke::kDoum, false},
      {StrokeLayer::kDrum, "d", Stroke::kSoftDoum, false},
      {StrokeLayer::kDrum, "T!", Stroke::kTek, true},
      {StrokeLayer::kDrum, "t", Stroke::kSoftTek, false},
      {StrokeLayer::kDrum, "K", Stroke::kKa, false},
      {StrokeLayer::kDrum, "k!", Stroke::kSoftKa, true},
      {StrokeLayer::kDrum, "tk", Stroke::kTekKa, false},
      {StrokeLayer::kDrum, "tr", Stroke::kRoll, false},
      {StrokeLayer::kDrum, "-", Stroke::kRest, false},
      {StrokeLayer::kDrum, ".", Stroke::kRest, false},
      {StrokeLayer::kFrame, "B", Stroke::kBass, false},
      {StrokeLayer::kFrame, "b", Stroke::kSoftBass, false},
      {StrokeLayer::kFrame, "S!", Stroke::kSlap, true},
      {StrokeLayer::kFrame, "s", Stroke::kSoftSlap, false},
      {StrokeLayer::kFrame, "J", Stroke::kJingle, false},
      {StrokeLayer::kFrame, "j", Stroke::kSoftJingle, false},
      {StrokeLayer::kFrame, "-", Stroke::kRest, false},
      {StrokeLayer::kClap, "C", Stroke::kClap, false},
      {StrokeLayer::kClap, "c", Stroke::kSoftClap, false},
  };
  for (const TokenCase& c : cases) {
    SCOPED_TRACE(c.token);
    const StrokeLine line = read_stroke_line(c.token, c.layer);
    // Stops here if the count is wrong, because the lines below index the first step.
    ASSERT_EQ(line.steps.size(), 1u);
    // The token is kept as written, with its accent mark: "T!" stays "T!" while the stroke is a
    // plain kTek.
    EXPECT_EQ(line.steps[0].token, c.token);
    EXPECT_EQ(line.steps[0].stroke, c.stroke);
    EXPECT_EQ(line.steps[0].accent, c.accent);
  }
}

// The six steps are D - T - - K. The inner bar lines stand before steps 2 and 5, counted from 0;
// the lines at either end of the text add no start.
TEST(StrokeNotation, BarLinesMarkStepsAndAreNoSteps) {
  const StrokeLine line = read_stroke_line("| D - | T - - | K |", StrokeLayer::kDrum);
  EXPECT_EQ(line.steps.size(), 6u);
  EXPECT_EQ(line.bar_starts, (std::vector<int>{2, 5}));
}

struct BadLineCase {
  const char* text;
  StrokeLayer layer;
  const char* fault;
};

// Steps are counted from 1 in the message and rests count too, so the B of "D - B" is at step 3.
// The rows also show that a rest takes no accent, that an accent needs a stroke, and that a line
// of bar lines alone has no step.
TEST(StrokeNotation, AFaultNamesTheLayerTheTokenAndItsStep) {
  const BadLineCase cases[] = {
      {"D - B", StrokeLayer::kDrum, "unknown stroke \"B\" at step 3"},
      {"B D", StrokeLayer::kFrame, "unknown frame stroke \"D\" at step 2"},
      {"C T", StrokeLayer::kClap, "unknown clap stroke \"T\" at step 2"},
      {"D!!", StrokeLayer::kDrum, "unknown stroke \"D!!\" at step 1"},
      {"-!", StrokeLayer::kDrum, "unknown stroke \"-!\" at step 1"},
      {"!", StrokeLayer::kDrum, "unknown stroke \"!\" at step 1"},
      {" | ", StrokeLayer::kDrum, "\"strokes\" has no step"},
      {"", StrokeLayer::kClap, "\"clap_strokes\" has no step"},
  };
  for (const BadLineCase& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      (void)read_stroke_line(c.text, c.layer);
      // Reached only if the line was read without an exception; without it the test would pass
      // silently.
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), c.fault);
    }
  }
}

// A valid document, built anew on each call so that a test can alter its own. The first recording
// sets many of the optional fields; the second leaves them out, apart from a null.
Json small_file() {
  return Json::parse(R"({
    "bases": {
      "ayoub": {"name": "Ayoub", "arabic": "أيوب", "meter": "2/4", "bars": 2,
                "strokes": "D - k T | D - k T", "frame_strokes": "B - j S | B - j S"}
    },
    "recordings": {
      "r1_s1": {"base": "ayoub", "bpm": 120, "cycles": 4, "swing": 0.2, "fill": "break",
                "frame": "daf", "claps": true, "seed": 7},
      "r1_s2": {"base": "ayoub", "bpm": 90, "cycles": 2, "ka": null}
    },
    "clicks": {"klick_crash": {"ms": 60}}
  })");
}

TEST(RhythmFile, KeepsWhatTheFileSaysAndNoMore) {
  const RhythmFile file = RhythmFile::parse(small_file(), "rhythms.json");
  const BaseEntry& ayoub = file.bases.at("ayoub");
  EXPECT_EQ(ayoub.beats, 2);
  EXPECT_EQ(ayoub.unit, 4);
  EXPECT_EQ(ayoub.bars, 2);
  // Must hold before the next line dereferences the optional.
  ASSERT_TRUE(ayoub.frame_strokes);
  // Step 3 of "B - j S" is the S, counted from 0.
  EXPECT_EQ(ayoub.frame_strokes->steps[3].stroke, Stroke::kSlap);
  EXPECT_FALSE(ayoub.clap_strokes);
  const RecordingEntry& full = file.recordings.at("r1_s1");
  EXPECT_EQ(full.cycles, 4);
  // An empty optional never equals a value, so these comparisons also check that the field is
  // present.
  EXPECT_EQ(full.swing, 0.2);
  EXPECT_EQ(full.fill, LoopFill::kBreak);
  EXPECT_EQ(full.frame, FrameDrum::kDaf);
  EXPECT_EQ(full.claps, true);
  EXPECT_EQ(full.seed, 7u);
  const RecordingEntry& bare = file.recordings.at("r1_s2");
  EXPECT_FALSE(bare.ka) << "null is as good as absent";
  // Absent fields stay empty here; the defaults are filled in later, when the book is made.
  EXPECT_FALSE(bare.fill || bare.frame || bare.claps || bare.seed || bare.tune);
  EXPECT_EQ(file.clicks.at("klick_crash").ms, 60);
  EXPECT_FALSE(file.clicks.at("klick_crash").freq);
}

struct GroupingCase {
  const char* meter;
  Json grouping;
  std::vector<int> parts;  // empty: refused
};

// Good groupings must add up to the beats of the meter, as 3 + 2 + 2 + 3 does to 10, and may have
// spaces round the plus signs. A right sum is not enough: "2+0+4+3" and "2+-2+6+3" both come to 9
// in 9/8 and are still refused for their parts.
TEST(RhythmFile, ReadsABarsGroupingThatAddsUpToItsBeats) {
  const GroupingCase cases[] = {
      {"9/8", "2+2+2+3", {2, 2, 2, 3}},
      {"10/8", "3 + 2 + 2 + 3", {3, 2, 2, 3}},
      {"7/8", "7", {7}},
      {"9/8", "2+2+2+2", {}},   // adds up to 8
      {"9/8", "2+2+2+3+", {}},  // a part missing
      {"9/8", "2+0+4+3", {}},   // an empty part
      {"9/8", "2+-2+6+3", {}},
      {"9/8", "2 2 2 3", {}},
      {"9/8", "2+2+2+3 fast", {}},
      {"9/8", "", {}},
      {"9/8", 9, {}},  // not a text
  };
  for (const GroupingCase& c : cases) {
    // Names the grouping in a failure; dump() also copes with the row that is a number.
    SCOPED_TRACE(c.grouping.dump());
    Json doc = small_file();
    // The meter is set together with the grouping, because the base's own 2/4 would refuse these
    // sums.
    doc["bases"]["ayoub"]["meter"] = c.meter;
    doc["bases"]["ayoub"]["grouping"] = c.grouping;
    if (c.parts.empty()) {
      EXPECT_THROW((void)RhythmFile::parse(doc, "rhythms.json"), DataError);
    } else {
      EXPECT_EQ(RhythmFile::parse(doc, "rhythms.json").bases.at("ayoub").grouping, c.parts);
    }
  }
  // A base without a grouping is valid and gives an empty list, so an empty result is no sign of a
  // fault.
  EXPECT_TRUE(RhythmFile::parse(small_file(), "rhythms.json").bases.at("ayoub").grouping.empty());
}

// The meter is 2/4, so the parts must give 2, while "1+2" gives 3.
TEST(RhythmFile, AGroupingFaultNamesTheBeatsItMustAddUpTo) {
  Json doc = small_file();
  doc["bases"]["ayoub"]["grouping"] = "1+2";
  try {
    (void)RhythmFile::parse(doc, "rhythms.json");
    ADD_FAILURE() << "accepted";
  } catch (const DataError& e) {
    EXPECT_STREQ(e.what(),
                 "rhythms.json: bases.ayoub: \"grouping\" \"1+2\" is not parts adding up to 2 "
                 "joined by +");
  }
}

// One document with four faults, listed as bases, then recordings by name, then clicks. Faulty
// entries are left out of the result and sound ones stay, so "ayoub" and "r1_s1" remain.
TEST(RhythmFile, CollectsEveryFaultAndKeepsTheRest) {
  Json doc = small_file();
  doc["bases"]["broken"] = {{"name", "B"}, {"arabic", "ب"}, {"meter", "4/4"}, {"strokes", "D Q"}};
  // Its own fields are in order, but its base was refused for the stroke Q, so the recording
  // counts as having no base and is dropped as well.
  doc["recordings"]["r1_s3"] = {{"base", "broken"}, {"bpm", 90}, {"cycles", 2}};
  // Just above the allowed range of 0.5 to 2, which costs the whole recording and not merely this
  // field.
  doc["recordings"]["r1_s2"]["tune"] = 3;
  doc["clicks"]["klick_crash"]["freq"] = 50;
  std::vector<std::string> faults;
  const RhythmFile file = RhythmFile::parse(doc, "rhythms.json", &faults);
  EXPECT_EQ(faults, (std::vector<std::string>{
                        "rhythms.json: bases.broken: unknown stroke \"Q\" at step 2",
                        "rhythms.json: recordings.r1_s2: \"tune\" must be 0.5 to 2",
                        "rhythms.json: recordings.r1_s3: no base rhythm named \"broken\"",
                        "rhythms.json: clicks.klick_crash: \"freq\" must be 200 to 12000",
                    }));
  EXPECT_EQ(file.bases.size(), 1u);
  EXPECT_EQ(file.recordings.size(), 1u);
  EXPECT_TRUE(file.recordings.contains("r1_s1"));
  EXPECT_TRUE(file.clicks.empty());
  // The same document without a list to fill makes the parser throw.
  EXPECT_THROW((void)RhythmFile::parse(doc, "rhythms.json"), DataError) << "without a list";
}

// Without "recordings" there is no file to keep a part of, so the fault is thrown even though a
// list was given. parse_rhythm_book depends on this: it looks into "recordings" after parsing.
TEST(RhythmFile, AFaultOfTheWholeFileThrowsEvenWhenFaultsAreListed) {
  Json doc = small_file();
  doc.erase("recordings");
  std::vector<std::string> faults;
  try {
    (void)RhythmFile::parse(doc, "rhythms.json", &faults);
    ADD_FAILURE() << "accepted";
  } catch (const DataError& e) {
    EXPECT_STREQ(e.what(), "rhythms.json: missing \"recordings\"");
  }
}

}  // namespace
}  // namespace rp
