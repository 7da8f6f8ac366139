#pragma once

#include <filesystem>

#include "data/catalogue.h"
#include "data/rhythm_sheets.h"
#include "ports/device.h"

namespace rp {

// Marks the recordings that the user put into `folder` in place of the
// generated ones. Nothing is known of such a recording's rhythm unless a file
// NAME.json beside NAME.flac|.ogg|.wav holds a recording entry as the rhythm
// data writes one; a file that is not one gets one log line and is ignored.
void note_user_recordings(RhythmSheets& sheets, const SoundList& sounds,
                          const std::filesystem::path& folder, DebugLog& log);

}  // namespace rp
