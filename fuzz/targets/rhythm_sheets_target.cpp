// data/rhythms.json, and the notes a user puts beside a recording of their
// own: one recording entry, read against the shipped base rhythms.
#include <filesystem>

#include "data/catalogue.h"
#include "data/json_file.h"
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
  int previous = 0;
  for (const int bar : sheet.bar_starts) {
    expect(bar > previous && bar < static_cast<int>(sheet.strokes.size()),
           what + ": a bar outside the cycle or out of order");
    previous = bar;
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
  accept_or_reject(
      [&] { check_sheet(book.read_entry(read_json_file(file), file.string(), "notes"), "notes"); });
  return 0;
}

}  // namespace rp::fuzz
