#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "data/rhythm_file.h"
#include "data/sound_list.h"

namespace rp {

// What the app knows of the rhythm a recording plays, for the readout.
struct RhythmSheet {
  std::string name;    // in English, "Maqsum"
  std::string arabic;  // "مقسوم"
  std::string meter;   // as the rhythm data writes it, "10/8"
  double bpm = 0;      // quarter notes per minute at the recording's own rate
  int cycles = 1;      // whole cycles in the loop
  // One cycle, one token a step, as written ("D", "-", "tk", "T!").
  std::vector<std::string> strokes;
  std::vector<int> bar_starts;  // steps that begin a bar after the first
};

// The rhythm sheet of every recording of the sound list, read from
// data/rhythms.json by the reader the recordings are made with (RhythmFile),
// and of the recordings that the user supplied in place of the generated
// ones.
class RhythmSheets {
 public:
  // A DataError names the file, the entry and the fault.
  static RhythmSheets load(const std::filesystem::path& file, const SoundList& sounds);
  static RhythmSheets parse(const nlohmann::json& doc, const std::string& file,
                            const SoundList& sounds);

  // A recording entry on its own, with the fields of an entry of the
  // "recordings" section (base, bpm, cycles and the variations); a DataError
  // when it is not one.
  [[nodiscard]] RhythmSheet read_entry(const nlohmann::json& entry, const std::string& file,
                                       const std::string& name) const;

  // The notes beside a user's own recording `name`, as the text of `file`:
  // one recording entry, as read_entry() takes it. A DataError when the text
  // is not one, or nests deeper than any entry does.
  [[nodiscard]] RhythmSheet read_notes(const std::string& text, const std::string& file,
                                       const std::string& name) const;

  // The sheet of the app's own recording of `sound`; null when nothing is
  // known of its rhythm.
  [[nodiscard]] const RhythmSheet* find(int sound) const;

 private:
  [[nodiscard]] RhythmSheet sheet_of(const RecordingEntry& recording) const;

  RhythmFile rhythms_;
  std::vector<std::optional<RhythmSheet>> by_sound_;
};

}  // namespace rp
