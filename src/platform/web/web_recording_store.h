#pragma once

#include <string>
#include <vector>

#include "ports/recording_store.h"

namespace rp {

// The page's saving of every recording for offline use (js/offline.js): the
// progress it reports and the recordings it could not get.
class WebRecordingStore final : public RecordingStore {
 public:
  // Keeps `rhythms` (the pads' sounds, the ones the progress counts) and
  // `others` (the app's other sounds).
  WebRecordingStore(const std::vector<int>& rhythms, const std::vector<int>& others);

  std::string progress_line() override;
  std::string unavailable_line() override;

  // The launch has passed: the background download may use the link.
  static void begin();
};

}  // namespace rp
