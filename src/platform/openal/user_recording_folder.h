#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>

#include "platform/openal/sound_bank.h"
#include "ports/user_recordings.h"

namespace rp {

// The user's recordings folder as the sound bank plays from it: a sound plays
// the user's own recording when its buffer was decoded from a file there, and
// its notes are NAME.json beside that file.
class UserRecordingFolder : public UserRecordings {
 public:
  // A notes file is a few hundred bytes; anything near this is no notes file.
  static constexpr std::size_t kMaxNotesBytes = std::size_t{64} << 10;

  UserRecordingFolder(const SoundBank& bank, std::filesystem::path folder);
  std::optional<RecordingNotes> playing(int sound) override;

 private:
  const SoundBank& bank_;
  std::filesystem::path folder_;
};

}  // namespace rp
