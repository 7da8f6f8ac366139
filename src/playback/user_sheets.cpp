/*
 * Turns the notes beside a user's recording into a rhythm sheet and remembers the outcome per
 * sound, failures included.
 */
#include "playback/user_sheets.h"

#include <functional>

#include "data/data_error.h"

namespace rp {

const RhythmSheet* UserSheets::find(int sound, const RecordingNotes& notes,
                                    const RhythmSheets* sheets, DebugLog* log) {
  const std::optional<std::size_t> hash =
      notes.text ? std::optional(std::hash<std::string>{}(*notes.text)) : std::nullopt;
  const auto known = read_.find(sound);
  // Same file, text and problem: the earlier outcome stands, even if it was null, and nothing is
  // logged again.
  if (known != read_.end() && known->second.file == notes.file && known->second.text_hash == hash &&
      known->second.problem == notes.problem) {
    return known->second.sheet ? &*known->second.sheet : nullptr;
  }
  Read& read = read_[sound];
  // Stored before parsing, so that a DataError leaves an entry without a sheet. This also destroys
  // the sound's previous sheet, ending pointers to it.
  read = Read{.file = notes.file, .text_hash = hash, .problem = notes.problem};
  const auto tell = [log](const std::string& line) {
    if (log != nullptr) log->line("rhythm of your recording ignored: " + line);
  };
  if (!notes.problem.empty()) {
    tell(notes.file + ": " + notes.problem);
  } else if (notes.text && sheets != nullptr) {
    try {
      read.sheet = sheets->read_notes(*notes.text, notes.file, notes.name);
    } catch (const DataError& e) {
      tell(e.what());
    }
  }
  return read.sheet ? &*read.sheet : nullptr;
}

}  // namespace rp
