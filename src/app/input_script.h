#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ports/pointer.h"

namespace rp {

// One scripted event: a pointer event, or the user closing the dialog or a
// shown interstitial.
struct ScriptedEvent {
  enum class Kind { kPointer, kCloseDialog, kCloseAd };
  Kind kind = Kind::kPointer;
  PointerEvent pointer;
};

// `FRAME KIND [X Y]` a line; `#` starts a comment. Events of one frame keep
// their order.
class InputScript {
 public:
  // A malformed line throws a DataError naming the file and the line.
  static InputScript load(const std::filesystem::path& file);
  static InputScript parse(const std::string& text, const std::string& file_name);
  [[nodiscard]] const std::vector<ScriptedEvent>& events_for(long frame) const;
  [[nodiscard]] long last_frame() const;

 private:
  std::map<long, std::vector<ScriptedEvent>> by_frame_;
};

}  // namespace rp
