/*
 * Goes through the sound list and marks each named sound that has a recording in the user's
 * folder, with its rhythm if a valid note file lies beside it.
 */
#include "hosts/desktop/user_recordings.h"

#include "data/data_error.h"
#include "data/json_file.h"
#include "platform/openal/recording_locator.h"

namespace rp {

void note_user_recordings(RhythmSheets& sheets, const SoundList& sounds,
                          const std::filesystem::path& folder, DebugLog& log) {
  std::error_code ec;
  // A missing folder is an ordinary case and leaves the sheets as they were.
  if (!std::filesystem::is_directory(folder, ec)) return;
  for (int sound = 0; sound < sounds.size(); ++sound) {
    const std::string& name = sounds.name(sound);
    if (name.empty() || !find_recording({folder}, name)) continue;
    const std::filesystem::path notes = folder / (name + ".json");
    std::optional<RhythmSheet> sheet;
    if (std::filesystem::exists(notes, ec)) {
      try {
        sheet = sheets.read_entry(read_json_file(notes), notes.string(), name);
      } catch (const DataError& e) {
        // Caught for each sound, so one bad file does not stop the rest.
        log.line(std::string("rhythm of your recording ignored: ") + e.what());
      }
    }
    // Called even with an empty sheet: the recording still counts as the user's, with its rhythm
    // unknown.
    sheets.set_user_recording(sound, std::move(sheet));
  }
}

}  // namespace rp
