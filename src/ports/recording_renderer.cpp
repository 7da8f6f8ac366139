/*
 * Notes draw calls in lists and draws a frame only when its list differs from the one on show.
 * Calls go to the backdrop's list between begin_backdrop() and end_backdrop(), else to the
 * frame's. Frames refer to the backdrop by version, so redrawing it makes the next frame that
 * shows it compare unequal.
 */
#include "ports/recording_renderer.h"

#include <utility>

namespace rp {

void RecordingRenderer::begin_frame(std::uint32_t background_rgb) {
  frame_list_.clear();
  frame_list_.background(background_rgb);
}

void RecordingRenderer::draw_sprite(int sprite, double x, double y, double w, double h,
                                    double alpha) {
  if (sprite_leaves_mark(sprite, x, y, w, h, alpha)) recording().sprite(sprite, x, y, w, h, alpha);
}

void RecordingRenderer::draw_text(std::string_view utf8, double x, double y,
                                  const TextStyle& style) {
  if (!utf8.empty()) recording().text(utf8, x, y, style);
}

void RecordingRenderer::fill_rect(double x, double y, double w, double h, std::uint32_t rgb,
                                  double alpha) {
  if (fill_leaves_mark(x, y, w, h, alpha)) recording().fill(x, y, w, h, rgb, alpha);
}

void RecordingRenderer::end_frame() {
  // Asked first, so that a lost picture rules out keeping the frame; the flag stays set until a
  // frame is drawn.
  if (take_picture_lost()) picture_lost_ = true;
  if (shown_ && !picture_lost_ && frame_list_ == shown_list_) {
    ++frames_kept_;
    keep_frame();
    return;
  }
  draw_frame(FrameToDraw{.list = frame_list_,
                         .last = shown_list_,
                         .last_on_show = shown_,
                         .picture_lost = picture_lost_},
             backdrop_);
  // The list just drawn becomes the one to compare with; begin_frame() clears the other for reuse.
  std::swap(frame_list_, shown_list_);
  shown_ = true;
  picture_lost_ = false;
  ++frames_drawn_;
}

bool RecordingRenderer::begin_backdrop(int content_height, std::uint32_t background_rgb) {
  if (!make_backdrop(content_height)) {
    // Height 0 turns draw_backdrop() into a no-op, and later calls still go to the frame.
    backdrop_.height = 0;
    return false;
  }
  backdrop_.height = content_height;
  backdrop_.background = background_rgb;
  backdrop_.calls.clear();
  in_backdrop_ = true;
  return true;
}

void RecordingRenderer::end_backdrop() {
  if (!in_backdrop_) return;
  in_backdrop_ = false;
  ++backdrop_.version;
  draw_backdrop_calls(backdrop_);
}

void RecordingRenderer::draw_backdrop(double view_y) {
  if (backdrop_.height > 0 && !in_backdrop_) frame_list_.backdrop(view_y, backdrop_.version);
}

}  // namespace rp
