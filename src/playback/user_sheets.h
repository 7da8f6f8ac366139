#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>

#include "data/rhythm_sheets.h"
#include "ports/device.h"
#include "ports/user_recordings.h"

namespace rp {

// What the notes beside the user's own recordings tell of their rhythms, read
// as a loop of one starts. Notes are parsed again only when they change, and
// what is wrong with them is told once.
class UserSheets {
 public:
  // The sheet that `notes` give for `sound`; null when there are none or they
  // cannot be used (one line to `log`). Stays valid until the next call for
  // the same sound.
  const RhythmSheet* find(int sound, const RecordingNotes& notes, const RhythmSheets* sheets,
                          DebugLog* log);

 private:
  struct Read {
    std::string file;
    std::optional<std::size_t> text_hash;  // of the text the sheet was read from
    std::string problem;
    std::optional<RhythmSheet> sheet;
  };
  std::map<int, Read> read_;
};

}  // namespace rp
