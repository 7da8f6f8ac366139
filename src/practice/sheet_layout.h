#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace rp {

// One pressable control of the practice sheet, relative to the panel's
// top-left corner. `action` names its behaviour (sheet_actions.h); `arg`,
// `part` and `field` are that behaviour's data.
struct SheetControl {
  std::string type;  // the object type's name, "practice_tempo_up"
  std::string action;
  std::string label;
  double x = 0, y = 0, width = 0, height = 0;
  int arg = 0;        // a step (-1, +1) or a value (count-in cycles)
  std::string part;   // goblet, frame, claps
  std::string field;  // from, to, step, every
};

// A text drawn on the panel: fixed (`text`) or a value of the settings
// (`value`, sheet_actions.h).
struct SheetText {
  std::string text;
  std::string value;
  double x = 0, y = 0;
  std::string font = "caption";
  bool centred = false;
};

// The sheet's layout from data/practice_sheet.json: the panel, in view
// coordinates, its texts and its controls.
struct SheetLayout {
  double x = 20, top = 40, width = 680, height = 1100;
  std::vector<SheetText> texts;
  std::vector<SheetControl> controls;

  // A fault (an unknown action or value, a target smaller than a finger) is
  // a DataError naming the file and the entry.
  static SheetLayout load(const std::filesystem::path& file);
};

inline constexpr double kFingerTarget = 77;  // design units: 44 CSS px on a 412-px phone

}  // namespace rp
