#pragma once

#include <SDL.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/sdl/frame_changes.h"
#include "platform/sdl/frame_scaler.h"
#include "platform/sdl/sdl_handles.h"

namespace rp {

// Shows a design frame letterboxed in a window through the window's own
// framebuffer (shared memory on X11), with no GL and no renderer: the
// cheap way when the only OpenGL there is runs on the CPU anyway.
//
// Scaling the whole frame costs more than drawing it, so a frame redoes
// only the parts of the window it changed: the areas drawn over the
// backdrop, this frame's and the last one's. A frame that scrolls the
// backdrop takes its rows from a copy of the backdrop scaled once, which
// lies up to half a window pixel off the exact place; the first frame that
// stays still is scaled whole, so a still window always shows the exact
// picture.
class WindowFramebuffer {
 public:
  explicit WindowFramebuffer(SDL_Window* window) : window_(window) {}
  // `frame` is ARGB8888 and design-sized. False with *error set when the
  // window has no framebuffer or the copy fails.
  bool present(SDL_Surface& frame, const FrameMakeup& makeup, std::string* error);
  // The frame stayed as it was: a picture put together while it moved is
  // made exact.
  bool settle(SDL_Surface& frame, std::string* error);
  // Before a frame is drawn over the backdrop at `top`: the backdrop's clean
  // rows, for scaling them once should this frame scroll.
  void note_backdrop(const SDL_Surface& rows, int height, std::uint64_t version, int top);
  // The window no longer shows what was presented: the next frame is shown
  // whole.
  void picture_lost() { shown_ = false; }

 private:
  bool update_geometry(std::string* error);
  void present_whole(SDL_Surface& frame);
  void present_areas(SDL_Surface& frame, std::span<const SDL_Rect> changed);
  void scale_bands(SDL_Surface& frame, std::span<const SDL_Rect> areas, bool send);
  void present_scrolled(SDL_Surface& frame, const FrameMakeup& makeup);
  bool show(std::string* error);
  [[nodiscard]] PixelView frame_in_window() const;

  SDL_Window* window_;
  SDL_Surface* out_ = nullptr;  // the window's surface
  // The window's pixels seen as ARGB8888 when they are laid out so
  // (XRGB8888 differs only in the unused byte); else a copy that is
  // converted on the way out.
  SurfacePtr view_;
  void* view_of_ = nullptr;
  int out_w_ = 0;
  int out_h_ = 0;
  SDL_Rect frame_rect_{};  // where the frame lies in the window
  FrameScaler scaler_;

  // The backdrop scaled to the window, for frames that scroll.
  std::vector<std::uint32_t> scaled_backdrop_;
  int scaled_rows_ = 0;
  double row_ratio_ = 1;
  std::uint64_t scaled_version_ = 0;
  bool scaled_valid_ = false;

  // What the window shows.
  bool shown_ = false;
  bool shown_exact_ = false;  // the exact scaling of the frame shown
  bool shown_over_backdrop_ = false;
  int shown_top_ = 0;
  std::uint64_t shown_version_ = 0;
  std::vector<bool> still_rows_;   // window rows of the frame a scrolling frame leaves alone
  std::vector<SDL_Rect> changed_;  // window pixels to send
  std::vector<PixelArea> bands_;
};

}  // namespace rp
