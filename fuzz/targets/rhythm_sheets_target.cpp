// data/rhythms.json, and the notes a user puts beside a recording of their
// own: one recording entry, read against the shipped base rhythms.
#include <filesystem>

#include "data/catalogue.h"
#include "data/json_file.h"
#include "data/rhythm_file.h"
#include "data/rhythm_sheets.h"
#include "fuzz_target.h"
#include "rejection.h"
#include "scratch_dir.h"

namespace rp::fuzz {

namespace {

void check_sheet(const RhythmSheet& sheet, const std::string& what) {
  expect(!sheet.strokes.empty(), what + ": no steps");
  expect(sheet.cycles >= 1 && sheet.cycles <= 16, what + ": cycles out of range");
  expect(sheet.bpm >= 30 && sheet.bpm <= 400, what + ": bpm out of range");
  // Starting from 0 means a bar start must be at least 1, as the cycle's own beginning is not
  // listed. With 8 strokes, 4 passes, while 0, 8, or a 4 after another 4 fail.
  int previous = 0;
  for (const int bar : sheet.bar_starts) {
    expect(bar > previous && bar < static_cast<int>(sheet.strokes.size()),
           what + ": a bar outside the cycle or out of order");
    previous = bar;
  }
}

// Whether it lists every fault or stops at the first, the reader finds the
// same first fault, and keeps the same file when there is none.
void check_fault_list(const nlohmann::json& doc, const std::string& file) {
  std::vector<std::string> faults;
  // This read stands outside the try, so a DataError from it goes to the caller and is not
  // mistaken for the strict read's first fault.
  const RhythmFile listed = RhythmFile::parse(doc, file, &faults);
  for (const auto& [name, base] : listed.bases) {
    for (const auto& layer : {base.frame_strokes, base.clap_strokes}) {
      expect(!layer || layer->steps.size() == base.strokes.steps.size(),
             "bases." + name + ": a layer not step for step with the strokes");
    }
  }
  try {
    const RhythmFile strict = RhythmFile::parse(doc, file);
    // Reached only when the strict read returned without throwing, so a single listed fault is
    // already a disagreement between the two reads.
    for (const std::string& fault : faults) {
      expect(false, "a listed fault the strict read passed: " + fault);
    }
    expect(strict.bases.size() == listed.bases.size() &&
               strict.recordings.size() == listed.recordings.size() &&
               strict.clicks.size() == listed.clicks.size(),
           "the listing kept another file");
  } catch (const DataError& first) {
    // The texts are compared whole: both reads must word a fault alike and meet the faults in the
    // same order.
    expect(!faults.empty() && faults.front() == first.what(),
           std::string("the listing missed the first fault: ") + first.what());
  }
}

}  // namespace

int rhythm_sheets_one_input(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path shipped = RP_SOURCE_DATA_DIR;
  static const SoundList sounds = SoundList::load(shipped / "sounds.json");
  static const RhythmSheets book = RhythmSheets::load(shipped / "rhythms.json", sounds);
  const auto file = write_scratch_file("notes.json", as_text(data, size));
  accept_or_reject([&] {
    const RhythmSheets sheets = RhythmSheets::parse(read_json_file(file), file.string(), sounds);
    for (int sound = 0; sound < sounds.size(); ++sound) {
      if (const RhythmSheet* sheet = sheets.find(sound)) check_sheet(*sheet, sounds.name(sound));
    }
  });
  accept_or_reject([&] { check_fault_list(read_json_file(file), file.string()); });
  accept_or_reject(
      [&] { check_sheet(book.read_entry(read_json_file(file), file.string(), "notes"), "notes"); });
  // As the readout reads the notes beside a user's recording: from their text.
  accept_or_reject([&] {
    check_sheet(book.read_notes(std::string(as_text(data, size)), file.string(), "notes"), "notes");
  });
  return 0;
}

}  // namespace rp::fuzz
