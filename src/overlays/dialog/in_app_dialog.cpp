/*
 * Wraps a message when it is shown, keeps the lines and the chosen size, and draws from them until
 * it closes. Pointer events and close() share the showing and gesture flags, and a closing is left
 * in a flag that take_closed() reads and clears.
 */
#include "overlays/dialog/in_app_dialog.h"

#include <algorithm>
#include <utility>

#include "overlays/dialog/dialog_layout.h"
#include "overlays/dialog/line_wrap.h"

namespace rp {

namespace {
constexpr std::uint32_t kTextColour = 0xffffff;
constexpr double kLineSpacing = 1.45;  // of the text size
constexpr double kShade = 0.55;        // darkening of the app behind the panel
}  // namespace

// A negative sprite index makes draw() use plain rectangles. An empty measure is replaced here
// because calling an empty std::function throws.
InAppDialog::InAppDialog(const SpriteTable& sprites, TextMeasure measure)
    : panel_(sprites.find("dialog_panel")),
      close_(sprites.find("dialog_close")),
      measure_(measure ? std::move(measure) : TextMeasure(estimate_text_width)),
      style_{"message", kTextColour, HAlign::kCenter, kTextSizes[0]} {}

void InAppDialog::show(const std::string& text) {
  showing_ = true;
  lay_out(text);
}

void InAppDialog::lay_out(const std::string& text) {
  for (const double size : kTextSizes) {
    // The size must be set before wrapping, as the measure reads it from the style.
    style_.size = size;
    lines_ = wrap_lines(text, kDialogText.w, style_, measure_);
    // The text area is 212 high: at size 34 a line takes 49.3, so four lines fit; at 22 it takes
    // 31.9 and six fit.
    if (static_cast<double>(lines_.size()) * size * kLineSpacing <= kDialogText.h) return;
  }
  // Still too long at the smallest size: it overflows the panel but is shown.
}

void InAppDialog::close() {
  if (!showing_) return;
  showing_ = false;
  // Forgetting the press keeps its release from closing a dialog shown again during the same
  // gesture.
  close_held_ = false;
  closed_ = true;
}

bool InAppDialog::take_closed() { return std::exchange(closed_, false); }

bool InAppDialog::handle_pointer(const PointerEvent& event) {
  if (!showing_ && !gesture_) return false;
  // The control's rectangle is in layout coordinates, so the view's offset is taken off the
  // pointer first.
  const bool on_close = kDialogClose.contains(event.x, event.y - top_);
  switch (event.kind) {
    case PointerEvent::Kind::kDown:
      gesture_ = showing_;
      close_held_ = showing_ && on_close;
      if (!showing_) return false;  // a new gesture after a close() is the app's
      break;
    case PointerEvent::Kind::kMove:
      break;
    case PointerEvent::Kind::kCancel:
      close_held_ = false;
      gesture_ = false;
      break;
    case PointerEvent::Kind::kUp:
      // Press and release must both be on the control; sliding off before letting go leaves the
      // dialog open.
      if (close_held_ && on_close) close();
      close_held_ = false;
      gesture_ = false;
      break;
  }
  return true;
}

void InAppDialog::draw(Renderer& renderer) {
  if (!showing_) return;
  // The offset is half the extra height, so twice that covers the whole view: 1480 rows give an
  // offset of 100 and a height of 1280 + 200.
  renderer.fill_rect(0, 0, kViewWidth, kViewHeight + 2 * top_, 0x000000, kShade);
  const ViewRect& panel = kDialogPanel;
  if (panel_ >= 0) {
    renderer.draw_sprite(panel_, panel.x, top_ + panel.y, panel.w, panel.h, 1.0);
  } else {
    renderer.fill_rect(panel.x, top_ + panel.y, panel.w, panel.h, 0x1b2238, 1.0);
  }
  const double line_height = style_.size * kLineSpacing;
  const double block = static_cast<double>(lines_.size()) * line_height;
  // Centres the block: two lines at size 34 take 98.6 of 212, so they start 56.7 down, plus 7.65
  // to centre the text in its line. A block that is too tall starts at the top and runs over
  // below.
  double y = top_ + kDialogText.y + std::max(0.0, (kDialogText.h - block) / 2) +
             (line_height - style_.size) / 2;
  for (const std::string& line : lines_) {
    renderer.draw_text(line, kDialogText.x + kDialogText.w / 2, y, style_);
    y += line_height;
  }
  const ViewRect& control = kDialogClose;
  const double alpha = close_held_ ? 0.7 : 1.0;
  if (close_ >= 0) {
    renderer.draw_sprite(close_, control.x, top_ + control.y, control.w, control.h, alpha);
  } else {
    renderer.fill_rect(control.x, top_ + control.y, control.w, control.h, 0xe07b1f, alpha);
    renderer.draw_text("OK", control.x + control.w / 2, top_ + control.y + 18,
                       TextStyle{"ui", kTextColour, HAlign::kCenter, 0});
  }
}

}  // namespace rp
