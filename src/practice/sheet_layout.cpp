/*
 * Reads the practice sheet's layout from a JSON file and checks it while loading, so that a bad
 * entry is reported at load time and not when the sheet is used. Action and value names are
 * checked against the tables in sheet_actions.cpp, and control sizes and positions against the
 * finger target and the panel.
 */
#include "practice/sheet_layout.h"

#include "data/json_file.h"
#include "practice/sheet_actions.h"

namespace rp {

SheetLayout SheetLayout::load(const std::filesystem::path& file) {
  const nlohmann::json doc = read_json_file(file);
  const std::string name = file.string();
  const JsonReader root(name, "practice sheet", doc);
  root.only({"panel", "texts", "values", "controls"});
  SheetLayout layout;
  // Read before the controls, whose bounds are checked against this width and height.
  const JsonReader panel = root.child("panel", root.object("panel"));
  panel.only({"x", "top", "width", "height"});
  layout.x = panel.number("x");
  layout.top = panel.number("top");
  layout.width = panel.number("width");
  layout.height = panel.number("height");
  for (const auto& node : root.array("texts")) {
    const JsonReader t = root.child("texts", node);
    t.only({"text", "x", "y", "font", "align"});
    layout.texts.push_back({.text = t.string("text"),
                            .x = t.number("x"),
                            .y = t.number("y"),
                            .font = t.string_or("font", "caption"),
                            .centred = t.string_or("align", "left") == "center"});
  }
  // Values join the same list as the fixed texts, after them; a non-empty `value` is what tells
  // the two apart when drawing.
  for (const auto& node : root.array("values")) {
    const JsonReader t = root.child("values", node);
    t.only({"value", "x", "y", "font", "align"});
    SheetText text{.value = t.string("value"),
                   .x = t.number("x"),
                   .y = t.number("y"),
                   .font = t.string_or("font", "caption"),
                   .centred = t.string_or("align", "left") == "center"};
    if (!known_value(text.value)) t.fail("no value named " + text.value);
    layout.texts.push_back(std::move(text));
  }
  for (const auto& node : root.array("controls")) {
    const JsonReader c = root.child("controls", node);
    c.only(
        {"type", "action", "label", "x", "y", "width", "height", "step", "value", "part", "field"});
    // `step` and `value` share `arg`: `step` wins if both are given, and with neither it is 0.
    SheetControl control{.type = c.string("type"),
                         .action = c.string("action"),
                         .label = c.string("label"),
                         .x = c.number("x"),
                         .y = c.number("y"),
                         .width = c.number("width"),
                         .height = c.number("height"),
                         .arg = c.integer_or("step", c.integer_or("value", 0)),
                         .part = c.string_or("part", ""),
                         .field = c.string_or("field", "")};
    if (!known_action(control.action)) c.fail("no action named " + control.action);
    if (control.width < kFingerTarget || control.height < kFingerTarget) {
      c.fail(control.type + " is smaller than a finger (77 by 77)");
    }
    // Touching the edge is allowed: on a panel 680 wide, a control 77 wide may start at 603 but
    // not at 604.
    if (control.x < 0 || control.y < 0 || control.x + control.width > layout.width ||
        control.y + control.height > layout.height) {
      c.fail(control.type + " lies outside the panel");
    }
    layout.controls.push_back(std::move(control));
  }
  return layout;
}

}  // namespace rp
