#include "platform/sdl/software_canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/sdl/paint_helpers.h"
#include "platform/sdl/pixel_rows.h"
#include "platform/sdl/surface_blend.h"

namespace rp {

std::unique_ptr<SoftwareCanvas> SoftwareCanvas::make(DrawingKit kit, SDL_Window* window,
                                                     std::string* error) {
  std::unique_ptr<SoftwareCanvas> canvas(new SoftwareCanvas(kit));
  canvas->frame_ = design_surface();
  if (canvas->frame_) {
    canvas->canvas_.reset(
        SDL_CreateRGBSurfaceWithFormatFrom(canvas->frame_->pixels, kDesignWidth, kDesignHeight, 32,
                                           canvas->frame_->pitch, SDL_PIXELFORMAT_ARGB8888));
  }
  if (canvas->canvas_) canvas->software_.reset(SDL_CreateSoftwareRenderer(canvas->canvas_.get()));
  if (!canvas->software_) {
    *error = std::string("software renderer: ") + SDL_GetError();
    return nullptr;
  }
  canvas->renderer_ = canvas->software_.get();
  if (window != nullptr) canvas->framebuffer_ = std::make_unique<WindowFramebuffer>(window);
  return canvas;
}

bool SoftwareCanvas::make_backdrop(int content_height, bool* frame_moved) {
  if (backdrop_rows_ && backdrop_height_ == content_height) return true;
  // Frames may show the old rows: show the frame's own pixels instead until
  // the next frame, which is drawn whatever it holds.
  point_canvas_at(frame_->pixels);
  *frame_moved = true;
  changes_.painted_apart();
  forget_saved();
  // Whole bands of frame height, so that drawing it band by band never
  // draws a row twice.
  const int bands = (content_height + kDesignHeight - 1) / kDesignHeight;
  backdrop_rows_.reset(SDL_CreateRGBSurfaceWithFormat(0, kDesignWidth, bands * kDesignHeight, 32,
                                                      SDL_PIXELFORMAT_ARGB8888));
  backdrop_height_ = backdrop_rows_ ? content_height : 0;
  return backdrop_rows_ != nullptr;
}

// The backdrop is drawn straight into its rows, a frame-sized band at a
// time through the canvas.
void SoftwareCanvas::draw_backdrop_calls(const Backdrop& backdrop) {
  SDL_RenderFlush(renderer_);
  forget_saved();  // the rows are drawn anew
  void* shown = canvas_->pixels;
  SDL_FillRect(backdrop_rows_.get(), nullptr,
               SDL_MapRGB(backdrop_rows_->format, static_cast<Uint8>(backdrop.background >> 16),
                          static_cast<Uint8>(backdrop.background >> 8),
                          static_cast<Uint8>(backdrop.background)));
  painting_backdrop_ = true;
  for (int top = 0; top < backdrop_height_; top += kDesignHeight) {
    point_canvas_at(pixel_row(*backdrop_rows_, top));
    shift_y_ = top;
    paint(backdrop.calls);
  }
  shift_y_ = 0;
  painting_backdrop_ = false;
  point_canvas_at(shown);
}

void SoftwareCanvas::draw_frame(const FrameToDraw& frame, const Backdrop& backdrop) {
  SDL_RenderFlush(renderer_);
  if (!paint_over_backdrop(frame, backdrop)) {
    restore_saved();
    changes_.painted_apart();
    point_canvas_at(frame_->pixels);
    paint(frame.list);
  }
  if (framebuffer_ && frame.picture_lost) framebuffer_->picture_lost();
  present(backdrop);
  changes_.shown();
}

void SoftwareCanvas::keep_frame() {
  std::string error;
  if (framebuffer_ && !framebuffer_->settle(*canvas_, &error)) kit_.errors.note(error);
}

// A frame that starts with the whole backdrop and draws the rest over it is
// drawn on the backdrop's visible rows themselves, so nothing is copied.
// The few areas it draws over are saved first; restore_saved() puts them
// back before the next frame. Anything else draws into the frame's own
// pixels.
bool SoftwareCanvas::paint_over_backdrop(const FrameToDraw& frame, const Backdrop& backdrop) {
  using Op = DrawCall::Op;
  const DrawList& list = frame.list;
  const std::vector<DrawCall>& calls = list.calls();
  if (!backdrop_rows_ || backdrop_rows_->pitch != canvas_->pitch || calls.size() < kLeadCalls ||
      calls[0].op != Op::kBackground || calls[1].op != Op::kBackdrop ||
      calls[1].id != backdrop.version || !changes_.measure(list, shapes_)) {
    return false;
  }
  const int top = backdrop_top(calls[1].x);
  if (const std::vector<PixelArea>* bands =
          changes_.repaint_bands(frame, backdrop.version, top, saved_pixels_.size(), shapes_)) {
    repaint_in_place(list, *bands, top);
    return true;
  }
  restore_saved();
  saved_pixels_.reserve(changes_.covered());
  if (framebuffer_) {
    framebuffer_->note_backdrop(*backdrop_rows_, backdrop_height_, backdrop.version, top);
  }
  changes_.painted_over(top, backdrop.version);
  point_canvas_at(pixel_row(*backdrop_rows_, top));
  skip_clear();  // the backdrop covers the whole frame
  for (std::size_t i = kLeadCalls; i < calls.size(); ++i) {
    // Saved before the call lands: restoring in reverse order then gives
    // back the backdrop's own pixels wherever calls overlap.
    save_area(changes_.footprint(i - kLeadCalls), top);
    paint_call(list, calls[i], *this);
  }
  if (framebuffer_) changes_.note_changes(frame, shapes_);
  return true;
}

// Each band gets its backdrop pixels back and every call over it is drawn
// again, clipped to it. Elsewhere the pixels are already this frame's. A
// playing loop's readout then redraws a few of its cells, not the whole
// frame.
void SoftwareCanvas::repaint_in_place(const DrawList& list, const std::vector<PixelArea>& bands,
                                      int top) {
  const std::vector<DrawCall>& calls = list.calls();
  for (const PixelArea& band : bands) {
    const SDL_Rect area{band.x, band.y, band.w, band.h};
    restore_saved_within(area, top);
    SDL_RenderSetClipRect(renderer_, &area);
    SDL_SetClipRect(canvas_.get(), &area);
    for (std::size_t i = kLeadCalls; i < calls.size(); ++i) {
      SDL_Rect part;
      const SDL_Rect& box = changes_.footprint(i - kLeadCalls);
      if (SDL_IntersectRect(&box, &area, &part) == SDL_FALSE) continue;
      save_area(part, top);
      paint_call(list, calls[i], *this);
    }
    SDL_RenderFlush(renderer_);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetClipRect(canvas_.get(), nullptr);
  }
}

void SoftwareCanvas::point_canvas_at(void* pixels) {
  if (canvas_->pixels == pixels) return;
  SDL_RenderFlush(renderer_);  // queued drawing lands where it was meant to
  canvas_->pixels = pixels;
}

int SoftwareCanvas::backdrop_top(double view_y) const {
  return std::clamp(static_cast<int>(std::lround(view_y)), 0,
                    std::max(0, backdrop_height_ - kDesignHeight));
}

// `box` lies inside the frame.
void SoftwareCanvas::save_area(SDL_Rect box, int top) {
  if (box.w <= 0 || box.h <= 0) return;
  box.y += top;
  const std::size_t at = saved_pixels_.size();
  saved_pixels_.resize(at + static_cast<std::size_t>(box.w) * static_cast<std::size_t>(box.h));
  Uint32* into = saved_pixels_.data() + at;
  for (int row = box.y; row < box.y + box.h; ++row, into += box.w) {
    std::copy_n(pixel_row(std::as_const(*backdrop_rows_), row) + box.x, box.w, into);
  }
  saved_.push_back({box, at});
}

// Undoes the saved areas within `area` (frame pixels over the rows from
// `top` on) only, so that it holds the backdrop's own pixels again.
void SoftwareCanvas::restore_saved_within(const SDL_Rect& area, int top) {
  SDL_Rect rows = area;
  rows.y += top;
  for (auto saved = saved_.rbegin(); saved != saved_.rend(); ++saved) {
    SDL_Rect part;
    if (SDL_IntersectRect(&saved->rect, &rows, &part) == SDL_FALSE) continue;
    const SDL_Rect& box = saved->rect;
    for (int row = part.y; row < part.y + part.h; ++row) {
      const Uint32* from = saved_pixels_.data() + saved->at +
                           static_cast<std::size_t>(row - box.y) * static_cast<std::size_t>(box.w) +
                           static_cast<std::size_t>(part.x - box.x);
      std::copy_n(from, part.w, pixel_row(*backdrop_rows_, row) + part.x);
    }
  }
}

void SoftwareCanvas::restore_saved() {
  for (auto area = saved_.rbegin(); area != saved_.rend(); ++area) {
    const SDL_Rect& box = area->rect;
    const Uint32* from = saved_pixels_.data() + area->at;
    for (int row = box.y; row < box.y + box.h; ++row, from += box.w) {
      std::copy_n(from, box.w, pixel_row(*backdrop_rows_, row) + box.x);
    }
  }
  forget_saved();
}

void SoftwareCanvas::forget_saved() {
  saved_.clear();
  saved_pixels_.clear();
}

void SoftwareCanvas::present(const Backdrop& backdrop) {
  if (!framebuffer_) {
    SDL_RenderPresent(renderer_);
    return;
  }
  SDL_RenderFlush(renderer_);
  std::string error;
  if (!framebuffer_->present(*canvas_, changes_.makeup(backdrop.version), &error)) {
    kit_.errors.note(error);
  }
}

SurfacePtr SoftwareCanvas::read_frame() {
  SurfacePtr out = design_surface();
  if (!out) {
    kit_.errors.note(std::string("read_frame: ") + SDL_GetError());
    return nullptr;
  }
  SDL_RenderFlush(renderer_);
  SDL_SetSurfaceBlendMode(canvas_.get(), SDL_BLENDMODE_NONE);
  SDL_BlitSurface(canvas_.get(), nullptr, out.get(), nullptr);
  return out;
}

void SoftwareCanvas::paint_backdrop(double view_y) {
  if (backdrop_height_ == 0) return;
  SDL_Rect src{0, backdrop_top(view_y), kDesignWidth, kDesignHeight};
  SDL_Rect dst{0, 0, kDesignWidth, kDesignHeight};
  skip_clear();                // the backdrop covers the whole frame
  SDL_RenderFlush(renderer_);  // queued drawing lands first
  SDL_SetSurfaceBlendMode(backdrop_rows_.get(), SDL_BLENDMODE_NONE);
  SDL_BlitSurface(backdrop_rows_.get(), &src, canvas_.get(), &dst);
}

void SoftwareCanvas::paint_sprite(int sprite, double x, double y, double w, double h,
                                  double alpha) {
  if (const auto& solid = kit_.sprites.solid(sprite)) {
    paint_fill(x, y, w, h, *solid, alpha);
    return;
  }
  const Uint8 a = alpha_byte(alpha);
  const SDL_Rect dst = dst_of(x, y, w, h);
  flush_clear();
  // The quick ways below write into the frame itself, not into the backdrop.
  const bool unscaled = !painting_backdrop_ && kit_.sprites.unscaled_at(sprite, dst);
  // SDL's own blit is quick without an alpha modulation, and slow with one.
  if (a < 255 && unscaled) {
    SDL_RenderFlush(renderer_);  // queued drawing lands first
    blend_onto_opaque(*kit_.sprites.baked(sprite), *canvas_, dst.x, dst.y, a);
    return;
  }
  // An opaque sprite shown whole and unscaled covers what lies under it: a
  // copy gives the same pixels as blending, for a fraction of the work.
  copy_sprite(sprite, dst, a, a == 255 && unscaled && kit_.sprites.opaque(sprite));
}

void SoftwareCanvas::paint_fill(double x, double y, double w, double h, std::uint32_t rgb,
                                double alpha) {
  const Uint8 a = alpha_byte(alpha);
  const SDL_Rect dst = dst_of(x, y, w, h);
  flush_clear();
  if (painting_backdrop_) {
    fill_with_renderer(dst, rgb, a);
    return;
  }
  SDL_RenderFlush(renderer_);  // queued drawing lands first
  fill_onto_opaque(*canvas_, dst, rgb, a);
}

}  // namespace rp
