#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/call_shapes.h"
#include "platform/sdl/frame_changes.h"
#include "platform/sdl/frame_scaler.h"
#include "platform/sdl/sdl_drawing.h"
#include "platform/sdl/window_framebuffer.h"

namespace rp {

// Draws in software, with SDL's software renderer, into a design-sized
// surface; headless that is all, and a window shows the surface through
// its own framebuffer.
//
// The renderer draws into `canvas_`, a frame-sized view that points either
// at `frame_`'s own pixels or, when a frame starts from the backdrop,
// straight at the backdrop's visible rows in `backdrop_rows_`. Then the
// frame costs no copy: what it draws over the backdrop is saved first and
// put back before the next frame. Which areas a frame must repaint, and what
// the window must send, FrameChanges works out; this class paints.
class SoftwareCanvas final : public SdlDrawing {
 public:
  // `window`: nullptr headless. nullptr with *error set on failure.
  static std::unique_ptr<SoftwareCanvas> make(DrawingKit kit, SDL_Window* window,
                                              std::string* error);

  [[nodiscard]] bool keeps_baked_sprites() const override { return true; }
  bool make_backdrop(int content_height, bool* frame_moved) override;
  void draw_backdrop_calls(const Backdrop& backdrop) override;
  void draw_frame(const FrameToDraw& frame, const Backdrop& backdrop) override;
  void keep_frame() override;
  SurfacePtr read_frame() override;

 private:
  explicit SoftwareCanvas(DrawingKit kit) : SdlDrawing(kit), shapes_(kit) {}

  bool paint_over_backdrop(const FrameToDraw& frame, const Backdrop& backdrop);
  void repaint_in_place(const DrawList& list, const std::vector<PixelArea>& bands, int top);
  void point_canvas_at(void* pixels);
  [[nodiscard]] int backdrop_top(double view_y) const;
  void save_area(SDL_Rect box, int top);
  void restore_saved_within(const SDL_Rect& area, int top);
  void restore_saved();
  void forget_saved();
  void present(const Backdrop& backdrop);
  void paint_backdrop(double view_y) override;
  void paint_sprite(int sprite, double x, double y, double w, double h, double alpha) override;
  void paint_fill(double x, double y, double w, double h, std::uint32_t rgb, double alpha) override;

  // Surfaces before the renderer that draws on them: it goes first.
  SurfacePtr frame_;
  SurfacePtr canvas_;
  SurfacePtr backdrop_rows_;  // the backdrop's pixels, content-tall
  int backdrop_height_ = 0;
  SdlRendererPtr software_;
  std::unique_ptr<WindowFramebuffer> framebuffer_;  // a window's only
  struct SavedArea {
    SDL_Rect rect;  // in backdrop rows
    std::size_t at = 0;
  };
  std::vector<SavedArea> saved_;
  std::vector<Uint32> saved_pixels_;
  KitCallShapes shapes_;
  FrameChanges changes_;
};

}  // namespace rp
