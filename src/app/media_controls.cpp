/*
 * Looks a media action up in a small fixed table and answers with the type name of the control to
 * tap, or with nothing when there is none.
 */
#include "app/media_controls.h"

#include <array>

#include "playback/pad_types.h"

namespace rp {

namespace {

enum class Control { kLastPad, kStopButton };

struct ActionRow {
  MediaAction action;
  Control control;
};

constexpr std::array<ActionRow, 3> kActions{{
    {MediaAction::kPlay, Control::kLastPad},
    {MediaAction::kPause, Control::kStopButton},
    {MediaAction::kStop, Control::kStopButton},
}};

}  // namespace

std::optional<std::string> control_for(MediaAction action, const std::string& last_pad) {
  for (const ActionRow& row : kActions) {
    if (row.action != action) continue;
    if (row.control == Control::kStopButton) return kStopButtonType;
    if (last_pad.empty()) return std::nullopt;
    return last_pad;
  }
  // Reached by an action that has no row in the table.
  return std::nullopt;
}

}  // namespace rp
