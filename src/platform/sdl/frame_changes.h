#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/sdl/call_shapes.h"
#include "platform/sdl/frame_scaler.h"
#include "ports/draw_list.h"
#include "ports/recording_renderer.h"

namespace rp {

// A frame over the backdrop opens with two calls, its background and the
// backdrop; the calls after them are what it draws over the backdrop.
inline constexpr std::size_t kLeadCalls = 2;

// How a frame drawn in software came about, so that the window redoes only
// what changed.
struct FrameMakeup {
  // The frame is the backdrop's rows from `backdrop_top` down with `areas`
  // (design pixels) drawn over them.
  bool over_backdrop = false;
  int backdrop_top = 0;
  std::uint64_t backdrop_version = 0;
  std::span<const SDL_Rect> areas;
  // Of those, with the last frame's: what may differ from the last frame
  // when the backdrop stayed put.
  std::span<const SDL_Rect> changed;
  // Full rows that an opaque call covers just as in the last frame, with
  // the same calls over it: they hold the same pixels wherever the
  // backdrop went.
  std::span<const SDL_Rect> still;
};

// The change tracking of frames drawn in software over the backdrop's rows:
// which areas a frame draws over, which of them must be repainted when it
// follows the frame on the canvas, and what the window must send. It paints
// nothing; the canvas asks it and paints.
class FrameChanges {
 public:
  // The areas that the calls after the lead draw over, clipped to the frame.
  // False when the frame is not one over the backdrop (another background or
  // backdrop among them) or when they cover more than a quarter of the frame:
  // saving and restoring an area costs two copies of it, so past that one
  // copy of the whole frame is cheaper.
  bool measure(const DrawList& list, CallShapes& shapes);
  // Of the frame measured last: the area of its drawn call `i` (counted after
  // the lead), and all of them added up in pixels.
  [[nodiscard]] const SDL_Rect& footprint(std::size_t i) const { return footprints_[i]; }
  [[nodiscard]] std::size_t covered() const { return covered_; }

  // The bands to repaint in place, or nullptr when the measured frame must be
  // painted over the backdrop afresh. It may be repainted in place when it
  // lies over the same backdrop rows as the frame on the canvas and its calls
  // differ only between a shared start and end: then the areas the changed
  // calls cover, in either frame, are repainted, as long as every call over
  // them clips exactly. `saved_pixels`: the backdrop pixels kept to undo the
  // frame on the canvas; past half a frame of them the frame starts afresh.
  const std::vector<PixelArea>* repaint_bands(const FrameToDraw& frame, std::uint64_t version,
                                              int top, std::size_t saved_pixels,
                                              const CallShapes& shapes);

  // The measured frame is painted over the backdrop's rows from `top` on.
  void painted_over(int top, std::uint64_t version);
  // The canvas holds no frame over the backdrop.
  void painted_apart() { over_backdrop_ = false; }
  // For the window: what the measured frame changed since the last one, and
  // the rows it leaves as they were wherever the backdrop scrolled.
  void note_changes(const FrameToDraw& frame, const CallShapes& shapes);
  [[nodiscard]] FrameMakeup makeup(std::uint64_t version) const;
  // The measured frame is on show.
  void shown();

  [[nodiscard]] bool over_backdrop() const { return over_backdrop_; }

 private:
  void note_changed_areas(const DrawList::Shared& shared);

  std::vector<SDL_Rect> footprints_;  // of the frame being drawn
  std::size_t covered_ = 0;
  // The frame on the canvas was drawn over the backdrop's rows from top_ on,
  // the drawing version_ of the backdrop.
  bool over_backdrop_ = false;
  int top_ = 0;
  std::uint64_t version_ = 0;
  std::vector<PixelArea> bands_;  // what a frame drawn in place redraws
  // The footprints of the frame on show, and what changed.
  std::vector<SDL_Rect> shown_footprints_;
  std::vector<SDL_Rect> changed_areas_;
  std::vector<SDL_Rect> still_areas_;
};

}  // namespace rp
