#include "platform/sdl/software_canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/sdl/paint_helpers.h"
#include "platform/sdl/pixel_rows.h"
#include "platform/sdl/surface_blend.h"

namespace rp {
namespace {

// A frame over the backdrop opens with two calls, its background and the
// backdrop; the calls after them are what it draws over the backdrop.
constexpr std::size_t kLeadCalls = 2;
constexpr std::size_t kFramePixels = std::size_t{kDesignWidth} * kDesignHeight;

std::size_t calls_after_lead(const DrawList& list) {
  return list.calls().size() >= kLeadCalls ? list.calls().size() - kLeadCalls : 0;
}

}  // namespace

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
  painted_over_backdrop_ = false;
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
    painted_over_backdrop_ = false;
    point_canvas_at(frame_->pixels);
    paint(frame.list);
  }
  if (framebuffer_ && frame.picture_lost) framebuffer_->picture_lost();
  present(backdrop);
  if (painted_over_backdrop_) {
    std::swap(footprints_, shown_footprints_);
  } else {
    shown_footprints_.clear();
  }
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
      calls[1].id != backdrop.version) {
    return false;
  }
  // Saving and restoring an area costs two copies of it: past a quarter of
  // the frame (a fade, a dialog) one copy of the whole frame is cheaper, and
  // the saved pixels stay small.
  const SDL_Rect whole{0, 0, kDesignWidth, kDesignHeight};
  footprints_.clear();
  std::size_t covered = 0;
  for (std::size_t i = kLeadCalls; i < calls.size(); ++i) {
    if (calls[i].op == Op::kBackground || calls[i].op == Op::kBackdrop) return false;
    SDL_Rect box;
    if (const SDL_Rect area = footprint(list, calls[i]);
        SDL_IntersectRect(&area, &whole, &box) == SDL_FALSE) {
      box = SDL_Rect{};
    }
    footprints_.push_back(box);
    covered += static_cast<std::size_t>(box.w) * static_cast<std::size_t>(box.h);
    if (covered > kFramePixels / 4) return false;
  }
  const int top = backdrop_top(calls[1].x);
  if (repaint_in_place(frame, backdrop, top)) return true;
  restore_saved();
  saved_pixels_.reserve(covered);
  if (framebuffer_) {
    framebuffer_->note_backdrop(*backdrop_rows_, backdrop_height_, backdrop.version, top);
  }
  painted_over_backdrop_ = true;
  painted_top_ = top;
  painted_version_ = backdrop.version;
  point_canvas_at(pixel_row(*backdrop_rows_, top));
  skip_clear();  // the backdrop covers the whole frame
  for (std::size_t i = kLeadCalls; i < calls.size(); ++i) {
    // Saved before the call lands: restoring in reverse order then gives
    // back the backdrop's own pixels wherever calls overlap.
    save_area(footprints_[i - kLeadCalls], top);
    paint_call(list, calls[i], *this);
  }
  if (framebuffer_) note_changes(frame);
  return true;
}

// A frame over the same backdrop rows as the frame on the canvas, whose
// calls differ only between a shared start and end, is drawn in place: the
// areas the changed calls cover, this frame's and the last one's, get their
// backdrop pixels back and every call over them is drawn again, clipped to
// them. Elsewhere the pixels are already this frame's. A playing loop's
// readout then redraws a few of its cells, not the whole frame.
bool SoftwareCanvas::repaint_in_place(const FrameToDraw& frame, const Backdrop& backdrop, int top) {
  const std::vector<DrawCall>& calls = frame.list.calls();
  if (!frame.last_on_show || !painted_over_backdrop_ || painted_top_ != top ||
      painted_version_ != backdrop.version ||
      shown_footprints_.size() != calls_after_lead(frame.last) ||
      saved_pixels_.size() > kFramePixels / 2) {
    return false;
  }
  note_changed_areas(frame.list.shared_with(frame.last, kLeadCalls));
  bands_.clear();
  for (const SDL_Rect& r : changed_areas_) bands_.push_back(PixelArea{r.x, r.y, r.w, r.h});
  merge_into_bands(bands_);
  // Clipping must not change a call's pixels: it does not for fills, words
  // and sprites copied at their own size, but would for scaled sprites.
  for (std::size_t i = kLeadCalls; i < calls.size(); ++i) {
    if (clips_exactly(calls[i])) continue;
    const SDL_Rect& box = footprints_[i - kLeadCalls];
    for (const PixelArea& band : bands_) {
      const SDL_Rect area{band.x, band.y, band.w, band.h};
      if (SDL_HasIntersection(&box, &area) == SDL_TRUE) return false;
    }
  }
  for (const PixelArea& band : bands_) {
    const SDL_Rect area{band.x, band.y, band.w, band.h};
    restore_saved_within(area);
    SDL_RenderSetClipRect(renderer_, &area);
    SDL_SetClipRect(canvas_.get(), &area);
    for (std::size_t i = kLeadCalls; i < calls.size(); ++i) {
      SDL_Rect part;
      if (SDL_IntersectRect(&footprints_[i - kLeadCalls], &area, &part) == SDL_FALSE) continue;
      save_area(part, top);
      paint_call(frame.list, calls[i], *this);
    }
    SDL_RenderFlush(renderer_);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetClipRect(canvas_.get(), nullptr);
  }
  return true;
}

bool SoftwareCanvas::clips_exactly(const DrawCall& call) const {
  if (call.op != DrawCall::Op::kSprite) return true;
  const auto sprite = static_cast<int>(call.id);
  return kit_.sprites.solid(sprite) ||
         kit_.sprites.unscaled_at(sprite, pixel_rect(call.x, call.y, call.w, call.h));
}

// Where a frame and the last one may differ over the same backdrop rows:
// calls alike at the start and the end give the same pixels, but where a
// changed call between them lies, in either frame.
void SoftwareCanvas::note_changed_areas(const DrawList::Shared& shared) {
  changed_areas_.clear();
  still_areas_.clear();
  for (const std::vector<SDL_Rect>* boxes : {&footprints_, &shown_footprints_}) {
    changed_areas_.insert(changed_areas_.end(), boxes->begin() + static_cast<long>(shared.head),
                          boxes->end() - static_cast<long>(shared.tail));
  }
}

// What the window needs to redo only what a frame drawn over the backdrop
// changed.
void SoftwareCanvas::note_changes(const FrameToDraw& frame) {
  const std::vector<DrawCall>& calls = frame.list.calls();
  const std::size_t drawn = calls.size() - kLeadCalls;
  DrawList::Shared shared = frame.list.shared_with(frame.last, kLeadCalls);
  if (shown_footprints_.size() != calls_after_lead(frame.last)) {
    shared = DrawList::Shared{};  // not drawn so: all changed
  }
  note_changed_areas(shared);
  // An opaque call across the whole width with only alike calls after it
  // shows the same rows wherever the backdrop scrolled.
  for (std::size_t i = drawn - shared.tail; i < drawn; ++i) {
    const SDL_Rect& box = footprints_[i];
    if (box.x == 0 && box.w == kDesignWidth && covers(calls[i + kLeadCalls])) {
      still_areas_.push_back(box);
    }
  }
}

// The call leaves none of what lay under it showing.
bool SoftwareCanvas::covers(const DrawCall& call) const {
  if (alpha_byte(call.alpha) != 255) return false;
  if (call.op == DrawCall::Op::kFill) return true;
  return call.op == DrawCall::Op::kSprite && kit_.sprites.opaque(static_cast<int>(call.id));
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

// The frame pixels a call may change.
SDL_Rect SoftwareCanvas::footprint(const DrawList& list, const DrawCall& call) {
  switch (call.op) {
    case DrawCall::Op::kSprite:
    case DrawCall::Op::kFill:
      return pixel_rect(call.x, call.y, call.w, call.h);
    case DrawCall::Op::kText: {
      const TextStyle style = list.style_of(call);
      const TextTexture* text = kit_.text.get(list.text_of(call), style);
      return text == nullptr ? SDL_Rect{} : text_rect(*text, call.x, call.y, style.align);
    }
    case DrawCall::Op::kBackground:
    case DrawCall::Op::kBackdrop:
      break;
  }
  return SDL_Rect{0, 0, kDesignWidth, kDesignHeight};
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

// Undoes the saved areas within `area` (frame pixels) only, so that it
// holds the backdrop's own pixels again.
void SoftwareCanvas::restore_saved_within(const SDL_Rect& area) {
  SDL_Rect rows = area;
  rows.y += painted_top_;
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
  const FrameMakeup makeup{painted_over_backdrop_, painted_top_, backdrop.version, footprints_,
                           changed_areas_,         still_areas_};
  if (!framebuffer_->present(*canvas_, makeup, &error)) kit_.errors.note(error);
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
