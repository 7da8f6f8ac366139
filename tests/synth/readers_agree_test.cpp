// The app's readout and the synthesizer read the same rhythm file: what one
// rejects the other rejects with the same line, and the loops the
// synthesizer renders are the ones the readout describes.
#include <gtest/gtest.h>

#include "data/data_error.h"
#include "data/rhythm_sheets.h"
#include "synth/rhythm_book.h"
#include "synth/sound_list.h"

namespace rp::synth {
namespace {

using nlohmann::json;

const std::filesystem::path kData = RP_SOURCE_DATA_DIR;

// The starting point of every fault case. Its drum and frame layers have 8 steps each, and the
// step numbers and counts in the expected lines rest on that, such as 7 steps against 8.
json small_file() {
  return json::parse(R"({
    "bases": {"saidi": {"name": "Saidi", "arabic": "صعيدي", "meter": "4/4",
                        "strokes": "D T - D | D - T -", "frame_strokes": "B S - B | B - S -"}},
    "recordings": {"r1_s1": {"base": "saidi", "bpm": 110, "cycles": 3}},
    "clicks": {"klick_crash": {"ms": 60}}
  })");
}

// One fault: the member at `pointer` is set to `value`, and both readers have to answer with
// `fault`, which is written here without the file name in front.
struct BadFileCase {
  const char* name;
  const char* pointer;  // JSON pointer of the member replaced
  json value;
  const char* fault;  // the whole line
};

TEST(ReadersAgree, OnEveryFaultAndItsLine) {
  // Only the readout's parser takes the sound list; the synthesizer's is given the document alone.
  const SoundList sounds = SoundList::load(kData / "sounds.json");
  const BadFileCase cases[] = {
      {"no Arabic name", "/bases/saidi/arabic", 7, "bases.saidi: \"arabic\" must be a text"},
      {"meter with more after it", "/bases/saidi/meter", "4/4 fast",
       "bases.saidi: \"meter\" \"4/4 fast\" is not N/2|4|8|16"},
      {"bars not whole", "/bases/saidi/bars", 1.5, "bases.saidi: \"bars\" must be a whole number"},
      {"frame stroke unknown", "/bases/saidi/frame_strokes", "B S - D | B - S -",
       "bases.saidi: unknown frame stroke \"D\" at step 4"},
      {"frame layer short of a step", "/bases/saidi/frame_strokes", "B S - B | B - S",
       "bases.saidi: \"frame_strokes\" has 7 steps, \"strokes\" has 8"},
      {"clap layer of drum strokes", "/bases/saidi/clap_strokes", "C - T - | C - - -",
       "bases.saidi: unknown clap stroke \"T\" at step 3"},
      {"bpm null", "/recordings/r1_s1/bpm", nullptr, "recordings.r1_s1: \"bpm\" must be a number"},
      {"cycles out of range", "/recordings/r1_s1/cycles", 17,
       "recordings.r1_s1: \"cycles\" must be 1 to 16"},
      {"claps not true or false", "/recordings/r1_s1/claps", "yes",
       "recordings.r1_s1: \"claps\" must be true or false"},
      {"frame drum unknown", "/recordings/r1_s1/frame", "tabla",
       "recordings.r1_s1: \"frame\" has no choice \"tabla\""},
      {"seed a fraction", "/recordings/r1_s1/seed", 2.5,
       "recordings.r1_s1: \"seed\" must be a whole number from 0"},
      {"click too long", "/clicks/klick_crash/ms", 900,
       "clicks.klick_crash: \"ms\" must be 5 to 500"},
      {"click with a misspelt member", "/clicks/klick_crash/frq", 900,
       "clicks.klick_crash: unknown member \"frq\""},
      {"clicks not an object", "/clicks", json::array(), "\"clicks\" must be an object"},
      {"a section unknown", "/click", json::object(), "unknown member \"click\""},
  };
  for (const BadFileCase& c : cases) {
    SCOPED_TRACE(c.name);
    json doc = small_file();
    // Each case changes a fresh copy, so faults do not pile up. Indexing by pointer creates a last
    // member that is not there yet, so this line also adds "bars", "claps" or the misspelt "frq",
    // besides replacing members such as "meter".
    doc[json::json_pointer(c.pointer)] = c.value;
    const std::string line = std::string("rhythms.json: ") + c.fault;
    try {
      (void)RhythmSheets::parse(doc, "rhythms.json", sounds);
      ADD_FAILURE() << "the readout accepted it";
    } catch (const DataError& e) {
      // The whole message has to be this one line, so the readout names a single fault even where
      // a bad base spoils the recording that uses it.
      EXPECT_EQ(e.what(), line);
    }
    try {
      (void)parse_rhythm_book(doc);
      ADD_FAILURE() << "the synthesizer accepted it";
    } catch (const BookError& e) {
      // Then it goes on: a recording of a base at fault is at fault too.
      ASSERT_FALSE(e.problems().empty());
      // Bases are reported ahead of the recordings that use them, so the fault put in comes first
      // and the lines that follow from it come after.
      EXPECT_EQ(e.problems().front(), line);
    }
  }
}

TEST(ReadersAgree, EveryRenderedLoopHasItsSheetAndNothingElseHasOne) {
  const SoundList sounds = SoundList::load(kData / "sounds.json");
  const RhythmSheets sheets = RhythmSheets::load(kData / "rhythms.json", sounds);
  const RhythmBook book = load_rhythm_book(kData / "rhythms.json");
  int loops = 0;
  // The walk follows the sound list, so each listed sound is checked in both readers, whether it
  // is a loop or a click.
  for (const std::string& name : load_sound_names(kData / "sounds.json")) {
    SCOPED_TRACE(name);
    const RhythmSheet* sheet = sheets.find(sounds.find(name));
    const auto recording = book.recordings.find(name);
    // A sound without a recording has to be a click, and the readout must give null for it. The
    // sheet checks below are then skipped.
    if (recording == book.recordings.end()) {
      EXPECT_EQ(sheet, nullptr) << "a sheet for a sound that is no loop";
      EXPECT_TRUE(book.clicks.contains(name));
      continue;
    }
    ++loops;
    // Fatal, because the lines below dereference the sheet.
    ASSERT_NE(sheet, nullptr);
    const Recording& loop = recording->second;
    // Compares the number of steps, not the strokes themselves.
    EXPECT_EQ(sheet->strokes.size(), loop.base.drum.size());
    // The sheet keeps the meter as text and the book as two numbers, so 4 beats of unit 4 are
    // joined to "4/4" before comparing.
    EXPECT_EQ(sheet->meter,
              std::to_string(loop.base.meter.beats) + "/" + std::to_string(loop.base.meter.unit));
    EXPECT_EQ(sheet->bpm, loop.bpm);
    EXPECT_EQ(sheet->cycles, loop.cycles);
  }
  // If no listed sound had a recording, every turn would leave by the `continue` above and the
  // sheet checks would never run; this makes that a failure.
  EXPECT_GT(loops, 0);
}

}  // namespace
}  // namespace rp::synth
