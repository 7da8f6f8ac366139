#pragma once

#include <SDL.h>

#include <cstdint>
#include <string_view>

#include "platform/sdl/first_error.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/sprite_textures.h"
#include "platform/sdl/text_textures.h"
#include "ports/draw_list.h"
#include "ports/recording_renderer.h"

namespace rp {

// The tallest backdrop: the tallest target texture that graphics drivers
// commonly make.
inline constexpr int kMaxBackdropRows = 16384;

// What every way of drawing draws with; the renderer owns it.
struct DrawingKit {
  const SpriteTextures& sprites;
  TextTextures& text;
  FirstError& errors;
};

// One way of drawing the recorded frames with an SDL_Renderer: in software
// on a surface, or accelerated into a target texture. Each owns its renderer
// and what it draws into. The plain way of painting each call lives here;
// a strategy adds its own quicker ways.
class SdlDrawing : public DrawCallPainter {
 public:
  explicit SdlDrawing(DrawingKit kit) : kit_(kit) {}

  [[nodiscard]] SDL_Renderer* renderer() const { return renderer_; }
  // Whether sprites keep their baked pixels, to be copied by hand.
  [[nodiscard]] virtual bool keeps_baked_sprites() const = 0;
  // Room for a backdrop of that many content rows (checked to be within
  // bounds). Sets *frame_moved when the frame on show can no longer be kept.
  virtual bool make_backdrop(int content_height, bool* frame_moved) = 0;
  virtual void draw_backdrop_calls(const Backdrop& backdrop) = 0;
  virtual void draw_frame(const FrameToDraw& frame, const Backdrop& backdrop) = 0;
  // The frame on show stays.
  virtual void keep_frame() {}
  // Target textures came back blank.
  virtual void targets_lost(const Backdrop& /*backdrop*/) {}
  // The design frame as pixels (ARGB8888, kDesignWidth x kDesignHeight)
  // after the last frame drawn; nullptr with the problem noted on failure.
  virtual SurfacePtr read_frame() = 0;

 protected:
  // Paints the calls into the current target, then the frame's clear if no
  // call needed it first.
  void paint(const DrawList& list);
  void paint_background(std::uint32_t rgb) override;
  void paint_sprite(int sprite, double x, double y, double w, double h, double alpha) override;
  void paint_text(std::string_view utf8, double x, double y, const TextStyle& style) override;
  void paint_fill(double x, double y, double w, double h, std::uint32_t rgb, double alpha) override;
  // The sprite's texture at `dst`; `cover`: it hides what lies under it, so
  // it is copied, not blended.
  void copy_sprite(int sprite, const SDL_Rect& dst, Uint8 alpha, bool cover);
  void fill_with_renderer(const SDL_Rect& dst, std::uint32_t rgb, Uint8 alpha);
  // The clear of a frame waits for its first drawing, so that a backdrop
  // that covers the frame makes it unnecessary.
  void flush_clear();
  void skip_clear() { clear_pending_ = false; }
  // Where a call lands in the current target: up by the content rows above it.
  [[nodiscard]] SDL_Rect shifted(SDL_Rect rect) const {
    rect.y -= shift_y_;
    return rect;
  }
  [[nodiscard]] SDL_Rect dst_of(double x, double y, double w, double h) const;

  SDL_Renderer* renderer_ = nullptr;  // owned by the strategy
  DrawingKit kit_;
  bool painting_backdrop_ = false;
  int shift_y_ = 0;  // backdrop rows above the target while drawing the backdrop

 private:
  bool clear_pending_ = false;
  std::uint32_t clear_colour_ = 0;
};

}  // namespace rp
