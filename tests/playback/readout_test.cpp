#include "playback/readout.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

#include "data/catalogue.h"
#include "data/data_error.h"
#include "data/json_file.h"
#include "temp_folder.h"

namespace rp {
namespace {

using Json = nlohmann::json;

// The first two numbers are the position and the length in frames; `step` is the expected result,
// counted from 0.
struct StepCase {
  const char* name;
  std::int64_t frame, length;
  int cycles, steps;
  int step;
};

TEST(CycleStep, PositionsFallInTheStepOfTheirCycle) {
  // 300 frames in 3 cycles of 10 steps make 10 frames a step: frame 250 is 50 frames into the last
  // cycle, so step 5. With 1000 frames a cycle is 333.33 long: frame 333 is still in the first
  // cycle's step 15, and 334 opens the second. A length or step count of zero gives step 0 rather
  // than a division by zero.
  const StepCase cases[] = {
      {"start", 0, 300, 3, 10, 0},
      {"last frame of a step", 9, 300, 3, 10, 0},
      {"first frame of the next", 10, 300, 3, 10, 1},
      {"end of the first cycle", 99, 300, 3, 10, 9},
      {"second cycle starts over", 100, 300, 3, 10, 0},
      {"middle of the last cycle", 250, 300, 3, 10, 5},
      {"last frame of the loop", 299, 300, 3, 10, 9},
      {"cycles not a whole number of frames", 333, 1000, 3, 16, 15},
      {"just past that cycle's end", 334, 1000, 3, 16, 0},
      {"past the end counts as the last frame", 5000, 300, 3, 10, 9},
      {"an empty recording", 0, 0, 3, 10, 0},
      {"no steps", 50, 300, 3, 0, 0},
  };
  for (const StepCase& c : cases) {
    EXPECT_EQ(cycle_step({c.frame, c.length, 1.0}, c.cycles, c.steps), c.step) << c.name;
  }
}

TEST(HeardBpm, RecordingBpmTimesTheRateRounded) {
  EXPECT_EQ(heard_bpm(111, 1.0), 111);
  EXPECT_EQ(heard_bpm(111, 0.88), 98);        // 97.68
  EXPECT_EQ(heard_bpm(111, 17.0 / 15), 126);  // 125.8
  EXPECT_EQ(heard_bpm(77, 151.0 / 150), 78);  // 77.51
  EXPECT_EQ(heard_bpm(111, 0), 0);            // frozen for a frame
}

// A small rhythm file: a base over two bars, and two recordings.
Json rhythm_doc() {
  // The bar line in `strokes` parts the bars and is no step itself, so malfuf has 16 steps and
  // samai 10. `bars`, `note`, `frame` and `ka` each appear in just some of the entries and may be
  // left out.
  return Json::parse(R"({
    "about": "test",
    "bases": {
      "malfuf": {"name": "Malfuf", "arabic": "ملفوف", "meter": "2/4", "bars": 2,
                 "strokes": "D - - T - - T - | D - - T! - - tk -"},
      "samai": {"name": "Samai Thaqil", "arabic": "سماعي ثقيل", "meter": "10/8",
                "strokes": "D - - - T - D D T -", "note": "ten"}
    },
    "recordings": {
      "r1_s1": {"base": "malfuf", "bpm": 125, "cycles": 3, "frame": "riq", "ka": 0.1},
      "r1_s2": {"base": "samai", "bpm": 77, "cycles": 2}
    },
    "clicks": {"klick_crash": {"ms": 60}}
  })");
}

SoundList test_sounds() {
  // The loader reads a file.
  const test::TempFolder folder;
  const auto file = folder.path() / "sounds.json";
  // The temporary stream closes at the end of this statement, so the text is fully written before
  // `load` reads it. The indices given here are the keys by which the sheets are found.
  std::ofstream(file)
      << R"({"sounds": [{"index": 0, "name": "r1_s1"}, {"index": 1, "name": "r1_s2"},
                                       {"index": 2, "name": "klick_crash"}]})";
  return SoundList::load(file);
}

TEST(RhythmSheets, EachRecordingGetsItsBaseAndItsOwnTempo) {
  const SoundList sounds = test_sounds();
  const RhythmSheets sheets = RhythmSheets::parse(rhythm_doc(), "rhythms.json", sounds);
  const RhythmSheet* malfuf = sheets.find(0);
  ASSERT_NE(malfuf, nullptr);
  EXPECT_EQ(malfuf->name, "Malfuf");
  EXPECT_EQ(malfuf->arabic, "ملفوف");
  EXPECT_EQ(malfuf->meter, "2/4");
  EXPECT_EQ(malfuf->bpm, 125);
  EXPECT_EQ(malfuf->cycles, 3);
  EXPECT_EQ(malfuf->strokes, (std::vector<std::string>{"D", "-", "-", "T", "-", "-", "T", "-", "D",
                                                       "-", "-", "T!", "-", "-", "tk", "-"}));
  // Holds the step at which each bar after the first begins. Eight strokes stand before the bar
  // line, hence 8; a base of one bar leaves the list empty.
  EXPECT_EQ(malfuf->bar_starts, std::vector<int>{8});
  const RhythmSheet* samai = sheets.find(1);
  ASSERT_NE(samai, nullptr);
  EXPECT_EQ(samai->strokes.size(), 10u);
  EXPECT_TRUE(samai->bar_starts.empty());
  EXPECT_EQ(sheets.find(2), nullptr) << "a click has no rhythm";
  // Index 3 is not in the sound list; an unknown sound gives null just as the click does.
  EXPECT_EQ(sheets.find(3), nullptr);
}

struct BadDocCase {
  const char* name;
  const char* pointer;  // JSON pointer of the member replaced
  // Null asks for a value of the wrong type; the loop below puts the number 7 in its place.
  Json value;
  const char* message;  // part of the one line the fault gives
};

TEST(RhythmSheets, EveryFaultNamesItsEntry) {
  const SoundList sounds = test_sounds();
  const BadDocCase cases[] = {
      {"no English name", "/bases/samai/name", nullptr, "bases.samai: \"name\" must be a text"},
      {"meter not a fraction", "/bases/samai/meter", "ten", "bases.samai: \"meter\""},
      {"unknown stroke", "/bases/samai/strokes", "D x", "unknown stroke \"x\" at step 2"},
      {"no steps", "/bases/samai/strokes", "| |", "bases.samai: \"strokes\" has no step"},
      {"unknown base", "/recordings/r1_s2/base", "polka", "recordings.r1_s2: no base rhythm"},
      {"bpm out of range", "/recordings/r1_s2/bpm", 1000, "recordings.r1_s2: \"bpm\" must be 30"},
      {"cycles not whole", "/recordings/r1_s2/cycles", 1.5, "\"cycles\" must be a whole number"},
      {"unknown fill", "/recordings/r1_s2/fill", "rolll", "\"fill\" has no choice \"rolll\""},
      {"variation out of range", "/recordings/r1_s2/swing", 0.7, "\"swing\" must be 0 to 0.5"},
      {"misspelt field", "/recordings/r1_s2/cylces", 2, "unknown member \"cylces\""},
      {"negative seed", "/recordings/r1_s2/seed", -1, "\"seed\" must be a whole number"},
  };
  for (const BadDocCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh document, so the fault reported can come from its one change
    // alone.
    Json doc = rhythm_doc();
    // Writing through a JSON pointer creates a member that is not there, which is how "swing",
    // "seed", "fill" and the misspelt field get into an entry that lacks them.
    doc[Json::json_pointer(c.pointer)] = c.value;
    if (c.value.is_null()) doc[Json::json_pointer(c.pointer)] = 7;  // wrong type
    try {
      (void)RhythmSheets::parse(doc, "rhythms.json", sounds);
      // Reached only when `parse` returned without throwing; the test then goes on with the next
      // case.
      ADD_FAILURE() << "accepted";
    } catch (const DataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      // `rfind` with position 0 can match at the very start and nowhere else, so this demands that
      // the message begin with the file's name.
      EXPECT_EQ(std::string(e.what()).rfind("rhythms.json: ", 0), 0u) << e.what();
    }
  }
}

TEST(RhythmSheets, TheShippedRhythmsDescribeEveryLoop) {
  const std::filesystem::path data = RP_SOURCE_DATA_DIR;
  const SoundList sounds = SoundList::load(data / "sounds.json");
  const RhythmSheets sheets = RhythmSheets::load(data / "rhythms.json", sounds);
  const Catalogue catalogue = Catalogue::load(data / "catalogue.json", sounds);
  // Walks the pads rather than the rhythms: a loop added to the catalogue without a usable entry
  // in rhythms.json fails here, named by its recording.
  for (const PadRow& row : catalogue.rows()) {
    const RhythmSheet* sheet = sheets.find(row.sound);
    ASSERT_NE(sheet, nullptr) << row.recording;
    EXPECT_FALSE(sheet->name.empty()) << row.recording;
    EXPECT_FALSE(sheet->arabic.empty()) << row.recording;
    EXPECT_FALSE(sheet->strokes.empty()) << row.recording;
  }
}

// A mixer whose slots stand where the test puts them.
class PlacedMixer : public Mixer {
 public:
  // The commands to play do nothing, so a sound has a position just when a test has written it
  // into `slots`.
  void play(int, bool, int) override {}
  void stop_all() override { slots.clear(); }
  void set_pitch(int, double) override {}
  void set_gain(int, double, double) override {}
  void play_made(int, MadeLoop, MadeLoop, int) override {}
  void swap_at_cycle(int, MadeLoop) override {}
  std::optional<SlotPosition> position(int sound) override {
    const auto it = slots.find(sound);
    // The cast gives both branches one type, as `nullopt` and a `SlotPosition` have none in
    // common. An empty result means that no slot plays the sound.
    return it == slots.end() ? std::nullopt : std::optional<SlotPosition>(it->second);
  }
  // Kept apart from `position`, because a loop still waiting must be remembered while one with
  // neither a slot nor a wait is dropped.
  bool waiting(int sound) override { return waits.count(sound) > 0; }
  std::map<int, SlotPosition> slots;
  std::set<int> waits;  // asked for, their recordings still on the way
};

class ReadoutModel : public ::testing::Test {
 protected:
  SoundList sounds = test_sounds();
  // Members are set up in the order they are declared, so `sounds` has to stay above `sheets`,
  // which is parsed with it.
  RhythmSheets sheets = RhythmSheets::parse(rhythm_doc(), "rhythms.json", sounds);
  PlacedMixer mixer;
  Readout readout;
};

TEST_F(ReadoutModel, ClearUntilAPadStartsALoop) {
  mixer.slots[1] = {0, 1000, 1.0};  // something plays, but no pad started it
  // The slot alone must not fill the readout; `loop_started` has to name the sound first.
  readout.update(mixer, &sheets);
  EXPECT_FALSE(readout.view());
  EXPECT_TRUE(readout.to_json().is_null());
}

TEST_F(ReadoutModel, DescribesTheSlotAtItsRateAndPlace) {
  readout.loop_started(1, "sngs_2");
  mixer.slots[1] = {600, 1000, 0.88};  // two cycles of ten steps: 6th step of the 2nd
  readout.update(mixer, &sheets);
  // The tempo is 77 x 0.88 = 67.76, shown as 68. Two cycles in 1000 frames make 500 a cycle and 50
  // a step, so frame 600 is 100 frames into its cycle: step 2, counted from 0. Comparing the
  // dumped text also fixes the order of the members.
  EXPECT_EQ(readout.to_json().dump(),
            R"({"name":"Samai Thaqil","meter":"10/8","bpm":68,"step":2,"steps":10})");
  ASSERT_TRUE(readout.view());
  EXPECT_EQ(readout.view()->tempo_text, "10/8   68 BPM");
  // Frame 649 is the last of that same step (149 / 50 is still 2), while the new rate gives 77 x
  // 17 / 15 = 87.27, so the tempo changes and the step does not.
  mixer.slots[1] = {649, 1000, 17.0 / 15};
  readout.update(mixer, &sheets);
  EXPECT_EQ(readout.to_json().at("bpm"), 87);
  EXPECT_EQ(readout.to_json().at("step"), 2);
  EXPECT_EQ(readout.view()->tempo_text, "10/8   87 BPM");
}

TEST_F(ReadoutModel, ClearsWhenTheSlotIsGoneAndForgetsIt) {
  readout.loop_started(0, "sngs_1");
  mixer.slots[0] = {0, 3000, 1.0};
  readout.update(mixer, &sheets);
  ASSERT_TRUE(readout.view());
  mixer.stop_all();
  // The readout learns of the stop only through this update. Without it the slot placed below
  // would look like the same loop still going on.
  readout.update(mixer, &sheets);
  EXPECT_FALSE(readout.view());
  mixer.slots[0] = {10, 3000, 1.0};  // a slot plays that sound again, not started by a pad
  readout.update(mixer, &sheets);
  EXPECT_FALSE(readout.view());
}

TEST_F(ReadoutModel, ALoopThatNeverSoundedIsNotShown) {
  readout.loop_started(0, "sngs_1");  // its recording could not be read: no slot plays it
  // The sound has neither a slot nor a wait at this update, so there is nothing to show.
  readout.update(mixer, &sheets);
  EXPECT_FALSE(readout.view());
}

TEST_F(ReadoutModel, ALoopWaitingForItsRecordingShowsOnceItSounds) {
  readout.loop_started(1, "sngs_2");
  // The wait is what keeps the loop remembered; with no slot and no wait, the first update would
  // forget it.
  mixer.waits.insert(1);
  for (int frame = 0; frame < 600; ++frame) {  // ten seconds on a slow link
    readout.update(mixer, &sheets);
    EXPECT_FALSE(readout.view());
    EXPECT_TRUE(readout.waiting());
  }
  // The wait ends and the slot appears between two updates. An update in the gap would find
  // neither and drop the loop.
  mixer.waits.clear();
  mixer.slots[1] = {0, 1000, 1.0};
  readout.update(mixer, &sheets);
  ASSERT_TRUE(readout.view());
  EXPECT_EQ(readout.view()->name, "Samai Thaqil");
  EXPECT_FALSE(readout.waiting());
}

TEST_F(ReadoutModel, ALoopWhoseRecordingNeverCameIsForgotten) {
  readout.loop_started(1, "sngs_2");
  mixer.waits.insert(1);
  // This update sees the loop waiting, so the next one tests the change from waiting to gone, not
  // a loop that never waited.
  readout.update(mixer, &sheets);
  mixer.waits.clear();  // the download failed: no voice, none waiting
  readout.update(mixer, &sheets);
  EXPECT_FALSE(readout.waiting());
  mixer.slots[1] = {0, 1000, 1.0};  // a voice of that sound again, not started by a pad
  readout.update(mixer, &sheets);
  EXPECT_FALSE(readout.view());
}

// Says which sounds play the user's own recording, with the notes the test
// puts beside it.
class PlacedUserRecordings : public UserRecordings {
 public:
  // An empty result means that the app's own recording plays. An entry means the user's recording
  // does, even if its `text` is empty because it has no notes.
  std::optional<RecordingNotes> playing(int sound) override {
    // Counts the questions as well, so that a test can tell how often the readout asks.
    ++asked;
    const auto it = notes.find(sound);
    return it == notes.end() ? std::nullopt : std::optional<RecordingNotes>(it->second);
  }
  std::map<int, RecordingNotes> notes;
  int asked = 0;
};

class LogLines : public DebugLog {
 public:
  void line(const std::string& text) override { lines.push_back(text); }
  std::vector<std::string> lines;
};

// Covers the three states of the notes: no text and no problem when there are none, a text when
// they were read, and a problem when they could not be.
RecordingNotes notes_of(std::optional<std::string> text, std::string problem = "") {
  return {.name = "r1_s1",
          .file = "recordings/r1_s1.json",
          .text = std::move(text),
          .problem = std::move(problem)};
}

class UserReadoutModel : public ReadoutModel {
 protected:
  // A pad starts the loop of sound 0 anew, and it sounds.
  std::string start_loop() {
    // Stopping and updating first makes the readout drop the loop before, so each call begins a
    // new loop and what plays is asked again.
    mixer.stop_all();
    readout.update(sources());
    readout.loop_started(0, "sngs_1");
    // Halfway through on purpose: with the app's 3 cycles of 16000 frames, 24000 is 8000 into the
    // second, which is step 8 of 16; with the notes' single cycle it is step 8 as well. The two
    // expected texts therefore differ in tempo alone.
    mixer.slots[0] = {24000, 48000, 1.0};
    readout.update(sources());
    return readout.to_json().dump();
  }
  ReadoutSources sources() {
    // Refers to the fixture's own members, so whatever a test changes in them is seen at the next
    // update.
    return {.mixer = mixer, .sheets = &sheets, .user = &user, .log = &log};
  }
  PlacedUserRecordings user;
  LogLines log;
};

// The name is the one the pad passed to `loop_started`; meter and tempo are null because nothing
// is known of the rhythm.
constexpr const char* kPadNameOnly =
    R"({"name":"sngs_1","meter":null,"bpm":null,"step":0,"steps":0})";
constexpr const char* kOwnMalfuf =
    R"({"name":"Malfuf","meter":"2/4","bpm":125,"step":8,"steps":16})";
constexpr const char* kNotesMalfuf =
    R"({"name":"Malfuf","meter":"2/4","bpm":90,"step":8,"steps":16})";
// Notes name a base from the app's rhythm file and borrow its name, meter and strokes; the tempo
// and the number of cycles are their own.
constexpr const char* kNotes = R"({"base": "malfuf", "bpm": 90, "cycles": 1})";

TEST_F(UserReadoutModel, AUsersOwnRecordingShowsThePadNameOnly) {
  user.notes[0] = notes_of(std::nullopt);
  EXPECT_EQ(start_loop(), kPadNameOnly);
  // Having no notes is an ordinary case and must not be logged as a fault.
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(UserReadoutModel, AUsersOwnRecordingWithNotesUsesThem) {
  user.notes[0] = notes_of(kNotes);
  EXPECT_EQ(start_loop(), kNotesMalfuf);
  EXPECT_TRUE(log.lines.empty());
}

// What plays is asked once, as the loop first sounds; not in every frame.
TEST_F(UserReadoutModel, WhatPlaysIsAskedOnceALoop) {
  start_loop();
  // With the updates inside `start_loop` these make twelve in all, yet the count must stay at one.
  for (int frame = 0; frame < 10; ++frame) readout.update(sources());
  EXPECT_EQ(user.asked, 1);
}

// The app runs on while the user's folder changes: each new loop shows what
// its recording and notes are when it starts.
TEST_F(UserReadoutModel, ARecordingOrNotesAddedWhileRunningAreFollowed) {
  EXPECT_EQ(start_loop(), kOwnMalfuf);
  user.notes[0] = notes_of(std::nullopt);  // a recording of the user's
  EXPECT_EQ(start_loop(), kPadNameOnly);
  user.notes[0] = notes_of(kNotes);  // and notes beside it
  EXPECT_EQ(start_loop(), kNotesMalfuf);
  // The closing brace is missing, so the text is not valid JSON and the readout falls back to the
  // pad's name.
  user.notes[0] = notes_of(R"({"base": "malfuf", "bpm": 90)");  // the notes spoilt
  EXPECT_EQ(start_loop(), kPadNameOnly);
  // The second start meets the same spoilt notes: the fallback is shown again, but no second line
  // is logged.
  EXPECT_EQ(start_loop(), kPadNameOnly);
  EXPECT_EQ(log.lines.size(), 1U) << "told once, while the notes stay as they are";
  user.notes[0] = notes_of(kNotes);  // mended
  EXPECT_EQ(start_loop(), kNotesMalfuf);
  user.notes.erase(0);  // the recording gone: the app's own plays again
  EXPECT_EQ(start_loop(), kOwnMalfuf);
  // Neither mending the notes nor removing the recording adds a line.
  EXPECT_EQ(log.lines.size(), 1U);
}

struct UnusableNotes {
  const char* name;
  RecordingNotes notes;
  // A part of the logged line that tells this fault from the others.
  const char* says;
};

TEST_F(UserReadoutModel, NotesThatCannotBeUsedShowThePadNameAndOneLine) {
  // The first two cases come with a problem and no text; the rest have a text that is refused when
  // it is examined. The row of 2000 brackets must be refused for its depth, not just as something
  // other than an object.
  const UnusableNotes cases[] = {
      {"too large", notes_of(std::nullopt, "larger than the 64 kB a notes file may hold"), "64 kB"},
      {"not a regular file", notes_of(std::nullopt, "is not a regular file"), "not a regular"},
      {"not JSON", notes_of("{\"base\": "), "not valid JSON"},
      {"a list", notes_of("[1, 2]"), "expected a JSON object"},
      {"nested too deep", notes_of(std::string(2000, '[') + std::string(2000, ']')),
       "nested deeper than 8"},
      {"deep in an object", notes_of(R"({"base": [[[[[[[[["malfuf"]]]]]]]]]})"), "nested deeper"},
      {"an unknown base", notes_of(R"({"base": "polka", "bpm": 90, "cycles": 1})"), "polka"},
  };
  for (const UnusableNotes& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one log, so it is emptied for each. The notes differ from case to case, so
    // the rule of telling a fault once does not silence the next.
    log.lines.clear();
    user.notes[0] = c.notes;
    EXPECT_EQ(start_loop(), kPadNameOnly);
    ASSERT_EQ(log.lines.size(), 1U);
    EXPECT_NE(log.lines[0].find("r1_s1.json"), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find(c.says), std::string::npos) << log.lines[0];
  }
}

// Brackets inside strings are text, not nesting.
TEST(JsonNesting, CountsListsAndObjectsOutsideStrings) {
  struct Case {
    const char* text;
    int depth;
  };
  // The result is the greatest depth reached: an object holding a list holding an object gives 3.
  // An escaped quote does not end its string, so the brackets after it are text; an escaped
  // backslash leaves the next quote to close it, so `[[]]` counts. Closing brackets with nothing
  // open do not take the depth below 0, so the last case gives 1.
  const Case cases[] = {
      {"1", 0},
      {"{}", 1},
      {R"({"a": [1, {"b": 2}]})", 3},
      {R"({"a": "[[[[{{{{"})", 1},
      {R"({"a": "\"[[["})", 1},
      {R"({"a": "\\", "b": [[]]})", 3},
      {"]]]][", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(json_nesting(c.text, 100), c.depth) << c.text;
  // One more than the limit is enough to know that the text is too deep, so the count ends at 9
  // and the other brackets make no difference.
  EXPECT_EQ(json_nesting(std::string(1000, '['), 8), 9) << "stops past the limit";
}

TEST_F(ReadoutModel, ANewLoopReplacesTheOld) {
  readout.loop_started(0, "sngs_1");
  mixer.slots[0] = {0, 3000, 1.0};
  readout.update(mixer, &sheets);
  mixer.stop_all();
  // No update comes between the stop and this call: the new loop must take the old one's place
  // directly, without the readout first noticing that the old one ended.
  readout.loop_started(1, "sngs_2");
  mixer.slots[1] = {0, 1000, 1.0};
  readout.update(mixer, &sheets);
  EXPECT_EQ(readout.to_json().at("name"), "Samai Thaqil");
}

}  // namespace
}  // namespace rp
