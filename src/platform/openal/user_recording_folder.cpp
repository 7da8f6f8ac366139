#include "platform/openal/user_recording_folder.h"

#include <system_error>
#include <utility>

#include "files/text_file.h"

namespace rp {

UserRecordingFolder::UserRecordingFolder(const SoundBank& bank, std::filesystem::path folder)
    : bank_(bank), folder_(std::move(folder)) {}

std::optional<RecordingNotes> UserRecordingFolder::playing(int sound) {
  const std::filesystem::path file = bank_.decoded_file(sound);
  if (file.empty() || file.parent_path() != folder_) return std::nullopt;
  const std::filesystem::path notes = folder_ / (file.stem().string() + ".json");
  RecordingNotes found{.name = file.stem().string(), .file = notes.string()};
  std::error_code error;
  // Whatever stands under the name counts, so that a FIFO or a folder there
  // is refused with a reason rather than passed over.
  if (!std::filesystem::exists(std::filesystem::symlink_status(notes, error))) return found;
  std::string text;
  if (read_text_file(notes, kMaxNotesBytes, &text, &found.problem)) {
    found.text = std::move(text);
  } else if (found.problem == "too large") {
    found.problem = "larger than the 64 kB a notes file may hold";
  }
  return found;
}

}  // namespace rp
