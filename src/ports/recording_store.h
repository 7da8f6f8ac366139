#pragma once

#include <string>

namespace rp {

// What a platform that downloads its recordings says about them: how far
// saving them for use without a network has come, and which cannot be had
// now. A platform that has every recording at hand has nothing to say and
// offers none.
class RecordingStore {
 public:
  virtual ~RecordingStore() = default;
  // A quiet line on saving the recordings ("Saving rhythms for offline use:
  // 120 of 278"); empty when there is nothing to say.
  virtual std::string progress_line() = 0;
  // What to show while the loop asked for last cannot play because its
  // recording cannot be had (offline and not saved, or its download failed);
  // empty when it can, and once every sound has been stopped.
  virtual std::string unavailable_line() = 0;
};

}  // namespace rp
