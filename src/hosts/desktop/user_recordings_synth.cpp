/*
 * Refuses a recording found in the user's folder before the inner synthesizer is even asked.
 */
#include "hosts/desktop/user_recordings_synth.h"

#include "platform/openal/recording_locator.h"

namespace rp {

bool UserRecordingsSynth::can_render(const std::string& recording) const {
  return !find_recording({user_folder_}, recording) && inner_->can_render(recording);
}

}  // namespace rp
