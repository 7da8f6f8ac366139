#pragma once

#include <optional>
#include <string>

namespace rp {

// The notes file beside a user's own recording, NAME.json: its text, read
// within the platform's limits, or why it was not read.
struct RecordingNotes {
  std::string name;                 // the recording's, "r1_s1"
  std::string file;                 // where the notes are looked for
  std::optional<std::string> text;  // none: no notes there, or `problem`
  std::string problem;              // why a file there could not be read

  bool operator==(const RecordingNotes&) const = default;
};

// Where the user may put recordings of their own in place of the app's: which
// one plays. Asked when a loop starts sounding, so that a recording or notes
// added while the app runs are followed.
class UserRecordings {
 public:
  virtual ~UserRecordings() = default;
  // The user's own recording is what `sound` plays now (its latest decoding):
  // its notes, looked at now. Nothing when the app's own recording plays.
  virtual std::optional<RecordingNotes> playing(int sound) = 0;
};

}  // namespace rp
