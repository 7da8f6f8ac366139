#pragma once

#include <string>
#include <vector>

#include "overlays/dialog/text_measure.h"
#include "overlays/view_rect.h"
#include "ports/dialog.h"
#include "ports/overlay.h"
#include "runtime/sprite_table.h"

namespace rp {

// The message dialog drawn by the app itself: a panel in the middle of the
// view with the text, white, and an "OK" control under it. Modal while shown.
// It closes on a press and release on the control, or through close().
class InAppDialog final : public Dialog, public Overlay {
 public:
  // Text sizes tried in turn until the wrapped text fits the panel.
  static constexpr double kTextSizes[] = {34, 30, 26, 22};

  // No measure: widths are estimated (estimate_text_width).
  explicit InAppDialog(const SpriteTable& sprites, TextMeasure measure = {});

  // Dialog: shows the panel; while shown, replaces the text.
  void show(const std::string& text) override;

  // Overlay
  [[nodiscard]] bool modal() const override { return showing_; }
  bool handle_pointer(const PointerEvent& event) override;
  void tick(long /*frame*/) override {}
  void set_view_height(double height) override { top_ = (height - kViewHeight) / 2; }
  void draw(Renderer& renderer) override;

  // The harness's `close-dialog`: closes the dialog if it is shown.
  void close();
  // True once for each closing, then false until the next one.
  bool take_closed();

  [[nodiscard]] bool showing() const { return showing_; }
  [[nodiscard]] const std::vector<std::string>& lines() const { return lines_; }
  [[nodiscard]] const TextStyle& text_style() const { return style_; }

 private:
  void lay_out(const std::string& text);

  // The panel stands in the middle of the view: on a view taller than
  // 1280 rows, this much lower than the layout's constants say.
  double top_ = 0;
  int panel_ = -1;
  int close_ = -1;
  TextMeasure measure_;
  bool showing_ = false;
  bool closed_ = false;
  std::vector<std::string> lines_;
  TextStyle style_;
  // A gesture begun while shown is taken to its end, even past a close().
  bool gesture_ = false;
  bool close_held_ = false;
};

}  // namespace rp
