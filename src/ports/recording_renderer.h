#pragma once

#include <cstdint>
#include <string_view>

#include "ports/draw_list.h"
#include "ports/renderer.h"

namespace rp {

// What a renderer keeps of its retained backdrop: the calls that drew it,
// so that it can be drawn again whenever its pixels are lost.
struct Backdrop {
  DrawList calls;  // in content pixels
  std::uint32_t background = 0;
  int height = 0;             // content rows; 0: no backdrop
  std::uint64_t version = 0;  // which drawing of it; frames name it
};

// A frame handed to the drawing code.
struct FrameToDraw {
  const DrawList& list;
  const DrawList& last;  // the frame drawn before it
  bool last_on_show = false;
  bool picture_lost = false;  // the screen lost its picture since `last`
};

// The front every renderer shares. The Renderer calls only note what is
// asked, as plain DrawLists; end_frame() hands the frame to the drawing code
// unless it equals the frame on show, whose picture is already there. Calls
// that would leave no mark are not noted, so that frames differing only by
// them compare equal. The drawing code below implements the hooks.
class RecordingRenderer : public Renderer {
 public:
  void begin_frame(std::uint32_t background_rgb) final;
  void draw_sprite(int sprite, double x, double y, double w, double h, double alpha) final;
  void draw_text(std::string_view utf8, double x, double y, const TextStyle& style) final;
  void fill_rect(double x, double y, double w, double h, std::uint32_t rgb, double alpha) final;
  void end_frame() final;
  bool begin_backdrop(int content_height, std::uint32_t background_rgb) final;
  void end_backdrop() final;
  void draw_backdrop(double view_y) final;

  // Frames drawn, and frames left as they were.
  [[nodiscard]] long frames_drawn() const { return frames_drawn_; }
  [[nodiscard]] long frames_kept() const { return frames_kept_; }
  // Draw the next frame even if it equals the last (its picture was lost).
  void picture_lost() { picture_lost_ = true; }

 protected:
  // Whether a call would change a pixel.
  virtual bool sprite_leaves_mark(int /*sprite*/, double /*x*/, double /*y*/, double /*w*/,
                                  double /*h*/, double /*alpha*/) {
    return true;
  }
  virtual bool fill_leaves_mark(double /*x*/, double /*y*/, double /*w*/, double /*h*/,
                                double /*alpha*/) {
    return true;
  }
  // Room for a backdrop of that many content rows; false: no backdrop.
  virtual bool make_backdrop(int content_height) = 0;
  // The backdrop's calls are all noted: draw it.
  virtual void draw_backdrop_calls(const Backdrop& backdrop) = 0;
  // Asked once a frame, before the frame is compared with the one on show.
  virtual bool take_picture_lost() { return false; }
  virtual void draw_frame(const FrameToDraw& frame, const Backdrop& backdrop) = 0;
  // The frame equals the one on show and is not drawn.
  virtual void keep_frame() {}

  // The frame on show no longer stands for the picture: the next frame is
  // drawn whatever it holds.
  void forget_shown() { shown_ = false; }
  [[nodiscard]] const Backdrop& backdrop() const { return backdrop_; }

 private:
  DrawList& recording() { return in_backdrop_ ? backdrop_.calls : frame_list_; }

  Backdrop backdrop_;
  bool in_backdrop_ = false;
  DrawList frame_list_;  // the frame being made
  DrawList shown_list_;  // the frame on screen
  bool shown_ = false;   // shown_list_ is on screen
  bool picture_lost_ = false;
  long frames_drawn_ = 0;
  long frames_kept_ = 0;
};

}  // namespace rp
