#include "platform/sdl/sdl_renderer.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "platform/sdl/fontconfig_font_locator.h"
#include "platform/sdl/sprite_baker.h"
#include "platform/sdl/surface_blend.h"

namespace rp {
namespace {

Uint8 alpha_byte(double alpha) {
  return static_cast<Uint8>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255));
}

// Edges are rounded one by one so that neighbouring rectangles meet exactly,
// the same on every backend.
// Whole pixels keep glyphs crisp: a text's texture is never resampled.
SDL_Rect text_rect(const TextTexture& text, double x, double y, HAlign align) {
  double left = x;
  if (align == HAlign::kCenter) left -= text.width / 2.0;
  if (align == HAlign::kRight) left -= text.width;
  return SDL_Rect{static_cast<int>(std::lround(left)), static_cast<int>(std::lround(y)), text.width,
                  text.height};
}

SDL_Rect pixel_rect(double x, double y, double w, double h) {
  const long left = std::lround(x);
  const long top = std::lround(y);
  return SDL_Rect{static_cast<int>(left), static_cast<int>(top),
                  static_cast<int>(std::lround(x + w) - left),
                  static_cast<int>(std::lround(y + h) - top)};
}

void set_colour(SDL_Renderer* r, std::uint32_t rgb, Uint8 a) {
  SDL_SetRenderDrawColor(r, static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                         static_cast<Uint8>(rgb), a);
}

TexturePtr make_texture(SDL_Renderer* renderer, SDL_Surface* surface) {
  TexturePtr texture(SDL_CreateTextureFromSurface(renderer, surface));
  if (texture) {
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
  }
  return texture;
}

}  // namespace

SdlRenderer::LibraryGuard::~LibraryGuard() {
  if (ttf) TTF_Quit();
  if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

SdlRenderer::SdlRenderer(const FontTable& fonts, RendererOptions options)
    : locator_(options.font_locator ? std::move(options.font_locator)
                                    : std::make_unique<FontconfigFontLocator>()),
      data_dir_(std::move(options.data_dir)),
      text_cache_(options.text_cache_entries),
      fonts_(fonts, *locator_) {}

SdlRenderer::~SdlRenderer() = default;

namespace {

// The colour of a surface whose every pixel is that one opaque colour.
std::optional<std::uint32_t> solid_colour(const SDL_Surface& surface) {
  if (surface.format->format != SDL_PIXELFORMAT_ARGB8888 || surface.w == 0 || surface.h == 0) {
    return std::nullopt;
  }
  const auto* first = static_cast<const std::uint32_t*>(surface.pixels);
  if ((*first >> 24) != 0xff) return std::nullopt;
  for (int row = 0; row < surface.h; ++row) {
    const auto* line =
        reinterpret_cast<const std::uint32_t*>(static_cast<const unsigned char*>(surface.pixels) +
                                               static_cast<std::ptrdiff_t>(row) * surface.pitch);
    for (int col = 0; col < surface.w; ++col) {
      if (line[col] != *first) return std::nullopt;
    }
  }
  return *first & 0xffffff;
}

bool fully_opaque(const SDL_Surface& surface) {
  if (surface.format->format != SDL_PIXELFORMAT_ARGB8888) return false;
  for (int row = 0; row < surface.h; ++row) {
    const auto* line =
        reinterpret_cast<const std::uint32_t*>(static_cast<const unsigned char*>(surface.pixels) +
                                               static_cast<std::ptrdiff_t>(row) * surface.pitch);
    for (int col = 0; col < surface.w; ++col) {
      if ((line[col] >> 24) != 0xff) return false;
    }
  }
  return true;
}

}  // namespace

bool SdlRenderer::load_sprites(const SpriteTable& sprites, std::string* error) {
  sprites_.clear();
  baked_.clear();
  sprites_.reserve(static_cast<std::size_t>(sprites.size()));
  baked_.resize(static_cast<std::size_t>(sprites.size()));
  solid_.assign(static_cast<std::size_t>(sprites.size()), std::nullopt);
  opaque_.assign(static_cast<std::size_t>(sprites.size()), false);
  for (int id = 0; id < sprites.size(); ++id) {
    const SpriteInfo& info = sprites.at(id);
    if (info.file.empty() && info.captions.empty()) {
      sprites_.emplace_back();  // invisible: nothing to draw
      continue;
    }
    SurfacePtr baked = bake_sprite(info, data_dir_, fonts_, error);
    if (!baked) return false;
    TexturePtr texture = make_texture(renderer_.get(), baked.get());
    if (!texture) {
      *error = "sprite \"" + info.name + "\": cannot make a texture: " + SDL_GetError();
      return false;
    }
    sprites_.push_back(std::move(texture));
    solid_[static_cast<std::size_t>(id)] = solid_colour(*baked);
    opaque_[static_cast<std::size_t>(id)] = fully_opaque(*baked);
    if (frame_) baked_[static_cast<std::size_t>(id)] = std::move(baked);
  }
  return true;
}

void SdlRenderer::note_error(const std::string& message) {
  if (error_.empty()) error_ = message;
}

// Recording: the Renderer calls only note what is asked. Calls that would
// leave no mark are not noted, so that frames differing only by them compare
// equal.

void SdlRenderer::begin_frame(std::uint32_t background_rgb) {
  frame_list_.clear();
  frame_list_.background(background_rgb);
}

DrawList& SdlRenderer::recording() { return in_backdrop_ ? backdrop_list_ : frame_list_; }

bool SdlRenderer::begin_backdrop(int content_height, std::uint32_t background_rgb) {
  if (content_height < kDesignHeight || content_height > 16384) return false;
  if (canvas_) {
    if (!backdrop_rows_ || backdrop_height_ != content_height) {
      // Frames may show the old rows: show the frame's own pixels instead
      // until the next frame, which is drawn whatever it holds.
      point_canvas_at(frame_->pixels);
      shown_ = false;
      painted_over_backdrop_ = false;
      saved_.clear();
      saved_pixels_.clear();
      // Whole bands of frame height, so that drawing it band by band
      // never draws a row twice.
      const int bands = (content_height + kDesignHeight - 1) / kDesignHeight;
      backdrop_rows_.reset(SDL_CreateRGBSurfaceWithFormat(0, kDesignWidth, bands * kDesignHeight,
                                                          32, SDL_PIXELFORMAT_ARGB8888));
      backdrop_height_ = backdrop_rows_ ? content_height : 0;
      if (!backdrop_rows_) return false;
    }
  } else if (!backdrop_ || backdrop_height_ != content_height) {
    backdrop_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                      SDL_TEXTUREACCESS_TARGET, kDesignWidth, content_height));
    backdrop_height_ = backdrop_ ? content_height : 0;
    if (!backdrop_) return false;
  }
  in_backdrop_ = true;
  backdrop_background_ = background_rgb;
  backdrop_list_.clear();
  return true;
}

void SdlRenderer::end_backdrop() {
  if (!in_backdrop_) return;
  in_backdrop_ = false;
  ++backdrop_version_;
  if (canvas_) {
    paint_backdrop_rows();
  } else {
    paint_backdrop_texture();
  }
}

void SdlRenderer::draw_backdrop(double view_y) {
  if (backdrop_height_ > 0 && !in_backdrop_) frame_list_.backdrop(view_y, backdrop_version_);
}

void SdlRenderer::draw_sprite(int sprite, double x, double y, double w, double h, double alpha) {
  if (sprite < 0 || static_cast<std::size_t>(sprite) >= sprites_.size()) {
    note_error("draw_sprite: no sprite " + std::to_string(sprite));
    return;
  }
  if (!sprites_[static_cast<std::size_t>(sprite)] || alpha_byte(alpha) == 0) return;
  const SDL_Rect dst = pixel_rect(x, y, w, h);
  if (dst.w <= 0 || dst.h <= 0) return;
  recording().sprite(sprite, x, y, w, h, alpha);
}

void SdlRenderer::draw_text(std::string_view utf8, double x, double y, const TextStyle& style) {
  if (!utf8.empty()) recording().text(utf8, x, y, style);
}

void SdlRenderer::fill_rect(double x, double y, double w, double h, std::uint32_t rgb,
                            double alpha) {
  const SDL_Rect dst = pixel_rect(x, y, w, h);
  if (alpha_byte(alpha) == 0 || dst.w <= 0 || dst.h <= 0) return;
  recording().fill(x, y, w, h, rgb, alpha);
}

void SdlRenderer::end_frame() {
  if (watch_) {
    if (watch_->take_targets_lost()) {
      // Target textures come back blank: the backdrop is drawn again from
      // what it held.
      if (backdrop_) paint_backdrop_texture();
      picture_lost_ = true;
    }
    if (watch_->take_picture_lost()) picture_lost_ = true;
  }
  if (shown_ && !picture_lost_ && frame_list_ == shown_list_) {
    ++frames_kept_;
    std::string error;
    if (framebuffer_ && !framebuffer_->settle(*canvas_, &error)) note_error(error);
    return;
  }
  if (design_target_) SDL_SetRenderTarget(renderer_.get(), design_target_.get());
  if (canvas_) {
    SDL_RenderFlush(renderer_.get());
    if (!paint_over_backdrop(frame_list_)) {
      restore_saved();
      painted_over_backdrop_ = false;
      point_canvas_at(frame_->pixels);
      paint(frame_list_);
    }
  } else {
    paint(frame_list_);
  }
  if (framebuffer_ && picture_lost_) framebuffer_->picture_lost();
  present();
  if (painted_over_backdrop_) {
    std::swap(footprints_, shown_footprints_);
  } else {
    shown_footprints_.clear();
  }
  std::swap(frame_list_, shown_list_);
  shown_ = true;
  picture_lost_ = false;
  ++frames_drawn_;
}

// Drawing proper.

void SdlRenderer::paint(const DrawList& list) {
  for (const DrawCall& call : list.calls()) paint_call(list, call, *this);
  flush_clear();
}

void SdlRenderer::paint_background(std::uint32_t rgb) {
  clear_colour_ = rgb;
  clear_pending_ = true;
}

// A frame that starts with the whole backdrop and draws the rest over it is
// drawn on the backdrop's visible rows themselves, so nothing is copied.
// The few areas it draws over are saved first; restore_saved() puts them
// back before the next frame. Anything else draws into the frame's own
// pixels.
bool SdlRenderer::paint_over_backdrop(const DrawList& list) {
  using Op = DrawCall::Op;
  const std::vector<DrawCall>& calls = list.calls();
  if (!backdrop_rows_ || backdrop_rows_->pitch != canvas_->pitch || calls.size() < 2 ||
      calls[0].op != Op::kBackground || calls[1].op != Op::kBackdrop ||
      calls[1].id != backdrop_version_) {
    return false;
  }
  // Saving and restoring an area costs two copies of it: past a quarter of
  // the frame (a fade, a dialog) one copy of the whole frame is cheaper, and
  // the saved pixels stay small.
  const SDL_Rect frame{0, 0, kDesignWidth, kDesignHeight};
  footprints_.clear();
  std::size_t covered = 0;
  for (std::size_t i = 2; i < calls.size(); ++i) {
    if (calls[i].op == Op::kBackground || calls[i].op == Op::kBackdrop) return false;
    SDL_Rect box;
    if (const SDL_Rect area = footprint(list, calls[i]);
        SDL_IntersectRect(&area, &frame, &box) == SDL_FALSE) {
      box = SDL_Rect{};
    }
    footprints_.push_back(box);
    covered += static_cast<std::size_t>(box.w) * static_cast<std::size_t>(box.h);
    if (covered > std::size_t{kDesignWidth} * kDesignHeight / 4) return false;
  }
  const int top = std::clamp(static_cast<int>(std::lround(calls[1].x)), 0,
                             std::max(0, backdrop_height_ - kDesignHeight));
  if (repaint_in_place(list, top)) return true;
  restore_saved();
  saved_pixels_.reserve(covered);
  if (framebuffer_) {
    framebuffer_->note_backdrop(*backdrop_rows_, backdrop_height_, backdrop_version_, top);
  }
  painted_over_backdrop_ = true;
  painted_top_ = top;
  painted_version_ = backdrop_version_;
  point_canvas_at(static_cast<Uint8*>(backdrop_rows_->pixels) +
                  static_cast<std::ptrdiff_t>(top) * backdrop_rows_->pitch);
  clear_pending_ = false;  // the backdrop covers the whole frame
  for (std::size_t i = 2; i < calls.size(); ++i) {
    // Saved before the call lands: restoring in reverse order then gives
    // back the backdrop's own pixels wherever calls overlap.
    save_area(footprints_[i - 2], top);
    paint_call(list, calls[i], *this);
  }
  if (framebuffer_) note_changes(list);
  return true;
}

// A frame over the same backdrop rows as the frame on the canvas, whose
// calls differ only between a shared start and end, is drawn in place: the
// areas the changed calls cover, this frame's and the last one's, get their
// backdrop pixels back and every call over them is drawn again, clipped to
// them. Elsewhere the pixels are already this frame's. A playing loop's
// readout then redraws a few of its cells, not the whole frame.
bool SdlRenderer::repaint_in_place(const DrawList& list, int top) {
  const std::vector<DrawCall>& calls = list.calls();
  const std::size_t shown = shown_list_.calls().size() >= 2 ? shown_list_.calls().size() - 2 : 0;
  if (!shown_ || !painted_over_backdrop_ || painted_top_ != top ||
      painted_version_ != backdrop_version_ || shown_footprints_.size() != shown ||
      saved_pixels_.size() > std::size_t{kDesignWidth} * kDesignHeight / 2) {
    return false;
  }
  note_changed_areas(list.shared_with(shown_list_, 2));
  bands_.clear();
  for (const SDL_Rect& r : changed_areas_) bands_.push_back(PixelArea{r.x, r.y, r.w, r.h});
  merge_into_bands(bands_);
  // Clipping must not change a call's pixels: it does not for fills, words
  // and sprites copied at their own size, but would for scaled sprites.
  for (std::size_t i = 2; i < calls.size(); ++i) {
    if (clips_exactly(calls[i])) continue;
    const SDL_Rect& box = footprints_[i - 2];
    for (const PixelArea& band : bands_) {
      const SDL_Rect area{band.x, band.y, band.w, band.h};
      if (SDL_HasIntersection(&box, &area) == SDL_TRUE) return false;
    }
  }
  for (const PixelArea& band : bands_) {
    const SDL_Rect area{band.x, band.y, band.w, band.h};
    restore_saved_within(area);
    SDL_RenderSetClipRect(renderer_.get(), &area);
    SDL_SetClipRect(canvas_.get(), &area);
    for (std::size_t i = 2; i < calls.size(); ++i) {
      SDL_Rect part;
      if (SDL_IntersectRect(&footprints_[i - 2], &area, &part) == SDL_FALSE) continue;
      save_area(part, top);
      paint_call(list, calls[i], *this);
    }
    SDL_RenderFlush(renderer_.get());
    SDL_RenderSetClipRect(renderer_.get(), nullptr);
    SDL_SetClipRect(canvas_.get(), nullptr);
  }
  return true;
}

bool SdlRenderer::clips_exactly(const DrawCall& call) const {
  if (call.op != DrawCall::Op::kSprite) return true;
  const auto sprite = static_cast<std::size_t>(call.id);
  if (solid_[sprite]) return true;
  const SDL_Rect dst = pixel_rect(call.x, call.y, call.w, call.h);
  const SDL_Surface* baked = baked_[sprite].get();
  return baked != nullptr && baked->w == dst.w && baked->h == dst.h;
}

// Where a frame and the last one may differ over the same backdrop rows:
// calls alike at the start and the end give the same pixels, but where a
// changed call between them lies, in either frame.
void SdlRenderer::note_changed_areas(const DrawList::Shared& shared) {
  changed_areas_.clear();
  still_areas_.clear();
  for (const std::vector<SDL_Rect>* boxes : {&footprints_, &shown_footprints_}) {
    changed_areas_.insert(changed_areas_.end(), boxes->begin() + static_cast<long>(shared.head),
                          boxes->end() - static_cast<long>(shared.tail));
  }
}

// What the window needs to redo only what a frame drawn over the backdrop
// changed.
void SdlRenderer::note_changes(const DrawList& list) {
  const std::vector<DrawCall>& calls = list.calls();
  const std::size_t drawn = calls.size() - 2;
  const std::size_t shown = shown_list_.calls().size() >= 2 ? shown_list_.calls().size() - 2 : 0;
  DrawList::Shared shared = list.shared_with(shown_list_, 2);
  if (shown_footprints_.size() != shown) shared = DrawList::Shared{};  // not drawn so: all changed
  note_changed_areas(shared);
  // An opaque call across the whole width with only alike calls after it
  // shows the same rows wherever the backdrop scrolled.
  for (std::size_t i = drawn - shared.tail; i < drawn; ++i) {
    const SDL_Rect& box = footprints_[i];
    if (box.x == 0 && box.w == kDesignWidth && covers(calls[i + 2])) still_areas_.push_back(box);
  }
}

// The call leaves none of what lay under it showing.
bool SdlRenderer::covers(const DrawCall& call) const {
  if (alpha_byte(call.alpha) != 255) return false;
  if (call.op == DrawCall::Op::kFill) return true;
  return call.op == DrawCall::Op::kSprite && opaque_[static_cast<std::size_t>(call.id)];
}

void SdlRenderer::point_canvas_at(void* pixels) {
  if (canvas_->pixels == pixels) return;
  SDL_RenderFlush(renderer_.get());  // queued drawing lands where it was meant to
  canvas_->pixels = pixels;
}

// The frame pixels a call may change.
SDL_Rect SdlRenderer::footprint(const DrawList& list, const DrawCall& call) {
  switch (call.op) {
    case DrawCall::Op::kSprite:
    case DrawCall::Op::kFill:
      return pixel_rect(call.x, call.y, call.w, call.h);
    case DrawCall::Op::kText: {
      const std::string_view words = list.text_of(call);
      const TextStyle style = list.style_of(call);
      const TextTexture* text = text_texture(words, style);
      return text == nullptr ? SDL_Rect{} : text_rect(*text, call.x, call.y, style.align);
    }
    case DrawCall::Op::kBackground:
    case DrawCall::Op::kBackdrop:
      break;
  }
  return SDL_Rect{0, 0, kDesignWidth, kDesignHeight};
}

// `box` lies inside the frame.
void SdlRenderer::save_area(SDL_Rect box, int top) {
  if (box.w <= 0 || box.h <= 0) return;
  box.y += top;
  const std::size_t at = saved_pixels_.size();
  saved_pixels_.resize(at + static_cast<std::size_t>(box.w) * static_cast<std::size_t>(box.h));
  Uint32* into = saved_pixels_.data() + at;
  for (int row = box.y; row < box.y + box.h; ++row, into += box.w) {
    const auto* line =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(backdrop_rows_->pixels) +
                                        static_cast<std::ptrdiff_t>(row) * backdrop_rows_->pitch);
    std::copy_n(line + box.x, box.w, into);
  }
  saved_.push_back({box, at});
}

// Undoes the saved areas within `area` (frame pixels) only, so that it
// holds the backdrop's own pixels again.
void SdlRenderer::restore_saved_within(const SDL_Rect& area) {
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
      auto* line =
          reinterpret_cast<Uint32*>(static_cast<Uint8*>(backdrop_rows_->pixels) +
                                    static_cast<std::ptrdiff_t>(row) * backdrop_rows_->pitch);
      std::copy_n(from, part.w, line + part.x);
    }
  }
}

void SdlRenderer::restore_saved() {
  for (auto area = saved_.rbegin(); area != saved_.rend(); ++area) {
    const SDL_Rect& box = area->rect;
    const Uint32* from = saved_pixels_.data() + area->at;
    for (int row = box.y; row < box.y + box.h; ++row, from += box.w) {
      auto* line =
          reinterpret_cast<Uint32*>(static_cast<Uint8*>(backdrop_rows_->pixels) +
                                    static_cast<std::ptrdiff_t>(row) * backdrop_rows_->pitch);
      std::copy_n(from, box.w, line + box.x);
    }
  }
  saved_.clear();
  saved_pixels_.clear();
}

// In software the backdrop is drawn straight into its rows, a frame-sized
// band at a time through the canvas.
void SdlRenderer::paint_backdrop_rows() {
  SDL_RenderFlush(renderer_.get());
  saved_.clear();  // the rows are drawn anew
  saved_pixels_.clear();
  void* shown = canvas_->pixels;
  SDL_FillRect(backdrop_rows_.get(), nullptr,
               SDL_MapRGB(backdrop_rows_->format, static_cast<Uint8>(backdrop_background_ >> 16),
                          static_cast<Uint8>(backdrop_background_ >> 8),
                          static_cast<Uint8>(backdrop_background_)));
  in_backdrop_ = true;
  for (int top = 0; top < backdrop_height_; top += kDesignHeight) {
    point_canvas_at(static_cast<Uint8*>(backdrop_rows_->pixels) +
                    static_cast<std::ptrdiff_t>(top) * backdrop_rows_->pitch);
    shift_y_ = top;
    paint(backdrop_list_);
  }
  shift_y_ = 0;
  in_backdrop_ = false;
  point_canvas_at(shown);
}

void SdlRenderer::flush_clear() {
  if (!clear_pending_ || in_backdrop_) return;
  clear_pending_ = false;
  SDL_SetRenderDrawBlendMode(renderer_.get(), SDL_BLENDMODE_NONE);
  set_colour(renderer_.get(), clear_colour_, 255);
  SDL_RenderClear(renderer_.get());
}

void SdlRenderer::paint_backdrop_texture() {
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_.get());
  SDL_RenderFlush(renderer_.get());
  if (SDL_SetRenderTarget(renderer_.get(), backdrop_.get()) != 0) {
    note_error(std::string("backdrop: ") + SDL_GetError());
    return;
  }
  in_backdrop_ = true;
  SDL_SetRenderDrawBlendMode(renderer_.get(), SDL_BLENDMODE_NONE);
  set_colour(renderer_.get(), backdrop_background_, 255);
  SDL_RenderClear(renderer_.get());
  paint(backdrop_list_);
  in_backdrop_ = false;
  SDL_RenderFlush(renderer_.get());
  SDL_SetRenderTarget(renderer_.get(), previous);
}

void SdlRenderer::paint_backdrop(double view_y) {
  if (backdrop_height_ == 0) return;
  const int top = std::clamp(static_cast<int>(std::lround(view_y)), 0,
                             std::max(0, backdrop_height_ - kDesignHeight));
  SDL_Rect src{0, top, kDesignWidth, kDesignHeight};
  SDL_Rect dst{0, 0, kDesignWidth, kDesignHeight};
  clear_pending_ = false;  // the backdrop covers the whole frame
  if (backdrop_rows_) {
    SDL_RenderFlush(renderer_.get());  // queued drawing lands first
    SDL_SetSurfaceBlendMode(backdrop_rows_.get(), SDL_BLENDMODE_NONE);
    SDL_BlitSurface(backdrop_rows_.get(), &src, canvas_.get(), &dst);
    return;
  }
  SDL_SetTextureBlendMode(backdrop_.get(), SDL_BLENDMODE_NONE);
  SDL_RenderCopy(renderer_.get(), backdrop_.get(), &src, &dst);
}

void SdlRenderer::paint_sprite(int sprite, double x, double y, double w, double h, double alpha) {
  SDL_Texture* texture = sprites_[static_cast<std::size_t>(sprite)].get();
  const Uint8 a = alpha_byte(alpha);
  SDL_Rect dst = pixel_rect(x, y, w, h);
  dst.y -= shift_y_;
  if (const auto& solid = solid_[static_cast<std::size_t>(sprite)]) {
    paint_fill(x, y, w, h, *solid, alpha);
    return;
  }
  flush_clear();
  // The quick blend below writes into the frame itself, not into the backdrop.
  const SDL_Surface* baked =
      frame_ && !in_backdrop_ ? baked_[static_cast<std::size_t>(sprite)].get() : nullptr;
  // SDL's own blit is quick without an alpha modulation, and slow with one.
  if (a < 255 && baked != nullptr && baked->w == dst.w && baked->h == dst.h) {
    SDL_RenderFlush(renderer_.get());  // queued drawing lands first
    blend_onto_opaque(*baked, *canvas_, dst.x, dst.y, a);
    return;
  }
  // An opaque sprite shown whole and unscaled covers what lies under it: a
  // copy gives the same pixels as blending, for a fraction of the work.
  const bool cover = a == 255 && opaque_[static_cast<std::size_t>(sprite)] && baked != nullptr &&
                     baked->w == dst.w && baked->h == dst.h;
  SDL_SetTextureBlendMode(texture, cover ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetTextureAlphaMod(texture, a);
  SDL_RenderCopy(renderer_.get(), texture, nullptr, &dst);
}

const TextTexture* SdlRenderer::text_texture(std::string_view utf8, const TextStyle& style) {
  const int px = fonts_.pixel_size(style.font, style.size);
  const std::string key = TextTextureCache::key(utf8, style.font, px, style.colour);
  if (const TextTexture* hit = text_cache_.find(key)) return hit;
  std::string error;
  TTF_Font* font = fonts_.get(style.font, style.size, &error);
  if (font == nullptr) {
    note_error("draw_text: " + error);
    return nullptr;
  }
  const std::string text(utf8);
  const SDL_Color colour{static_cast<Uint8>(style.colour >> 16),
                         static_cast<Uint8>(style.colour >> 8), static_cast<Uint8>(style.colour),
                         255};
  SurfacePtr surface(TTF_RenderUTF8_Blended(font, text.c_str(), colour));
  if (!surface) {
    note_error("draw_text \"" + text + "\": " + TTF_GetError());
    return nullptr;
  }
  TextTexture entry{make_texture(renderer_.get(), surface.get()), surface->w, surface->h};
  if (!entry.texture) {
    note_error("draw_text \"" + text + "\": " + SDL_GetError());
    return nullptr;
  }
  return &text_cache_.put(key, std::move(entry));
}

void SdlRenderer::paint_text(std::string_view utf8, double x, double y, const TextStyle& style) {
  const TextTexture* text = text_texture(utf8, style);
  if (text == nullptr) return;
  SDL_Rect dst = text_rect(*text, x, y, style.align);
  dst.y -= shift_y_;
  flush_clear();
  SDL_RenderCopy(renderer_.get(), text->texture.get(), nullptr, &dst);
}

bool SdlRenderer::measure_text(std::string_view utf8, const TextStyle& style, int* w, int* h) {
  *w = *h = 0;
  if (utf8.empty()) return true;
  const TextTexture* text = text_texture(utf8, style);
  if (text == nullptr) return false;
  *w = text->width;
  *h = text->height;
  return true;
}

void SdlRenderer::paint_fill(double x, double y, double w, double h, std::uint32_t rgb,
                             double alpha) {
  const Uint8 a = alpha_byte(alpha);
  SDL_Rect dst = pixel_rect(x, y, w, h);
  dst.y -= shift_y_;
  flush_clear();
  if (frame_ && !in_backdrop_) {
    SDL_RenderFlush(renderer_.get());  // queued drawing lands first
    fill_onto_opaque(*canvas_, dst, rgb, a);
    return;
  }
  SDL_SetRenderDrawBlendMode(renderer_.get(), SDL_BLENDMODE_BLEND);
  set_colour(renderer_.get(), rgb, a);
  SDL_RenderFillRect(renderer_.get(), &dst);
}

void SdlRenderer::present() {
  if (framebuffer_) {
    SDL_RenderFlush(renderer_.get());
    std::string error;
    const FrameMakeup makeup{painted_over_backdrop_, painted_top_, backdrop_version_, footprints_,
                             changed_areas_,         still_areas_};
    if (!framebuffer_->present(*canvas_, makeup, &error)) note_error(error);
    return;
  }
  if (design_target_) {
    SDL_SetRenderTarget(renderer_.get(), nullptr);
    SDL_SetRenderDrawBlendMode(renderer_.get(), SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());
    int out_w = 0;
    int out_h = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &out_w, &out_h);
    const Letterbox box = fit_design_frame(out_w, out_h);
    const SDL_Rect dst =
        pixel_rect(box.offset_x, box.offset_y, kDesignWidth * box.scale, kDesignHeight * box.scale);
    SDL_RenderCopy(renderer_.get(), design_target_.get(), nullptr, &dst);
  }
  SDL_RenderPresent(renderer_.get());
}

DesignPoint SdlRenderer::window_to_design(double x, double y) const {
  if (!window_) return DesignPoint{x, y};
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(window_.get(), &w, &h);
  return to_design(fit_design_frame(w, h), x, y);
}

SurfacePtr SdlRenderer::read_frame() {
  SurfacePtr out(
      SDL_CreateRGBSurfaceWithFormat(0, kDesignWidth, kDesignHeight, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!out) {
    note_error(std::string("read_frame: ") + SDL_GetError());
    return nullptr;
  }
  if (canvas_) {
    SDL_RenderFlush(renderer_.get());
    SDL_SetSurfaceBlendMode(canvas_.get(), SDL_BLENDMODE_NONE);
    SDL_BlitSurface(canvas_.get(), nullptr, out.get(), nullptr);
    return out;
  }
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_.get());
  SDL_SetRenderTarget(renderer_.get(), design_target_.get());
  const int rc = SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_ARGB8888,
                                      out->pixels, out->pitch);
  SDL_SetRenderTarget(renderer_.get(), previous);
  if (rc != 0) {
    note_error(std::string("read_frame: ") + SDL_GetError());
    return nullptr;
  }
  return out;
}

bool SdlRenderer::save_png(const std::string& path) {
  SurfacePtr frame = read_frame();
  if (!frame) return false;
  // Opaque frame: store RGB so that readers compare colours, not alpha.
  SurfacePtr rgb(SDL_ConvertSurfaceFormat(frame.get(), SDL_PIXELFORMAT_RGB24, 0));
  if (!rgb || IMG_SavePNG(rgb.get(), path.c_str()) != 0) {
    note_error("save_png " + path + ": " + IMG_GetError());
    return false;
  }
  return true;
}

// Draws into a design-sized surface of its own with SDL's software renderer.
bool SdlRenderer::use_software(std::string* error) {
  frame_.reset(
      SDL_CreateRGBSurfaceWithFormat(0, kDesignWidth, kDesignHeight, 32, SDL_PIXELFORMAT_ARGB8888));
  if (frame_) {
    canvas_.reset(SDL_CreateRGBSurfaceWithFormatFrom(frame_->pixels, kDesignWidth, kDesignHeight,
                                                     32, frame_->pitch, SDL_PIXELFORMAT_ARGB8888));
  }
  if (canvas_) renderer_.reset(SDL_CreateSoftwareRenderer(canvas_.get()));
  if (!renderer_) {
    *error = std::string("software renderer: ") + SDL_GetError();
    return false;
  }
  return true;
}

std::unique_ptr<SdlRenderer> make_headless_renderer(const SpriteTable& sprites,
                                                    const FontTable& fonts, RendererOptions options,
                                                    std::string* error) {
  std::unique_ptr<SdlRenderer> r(new SdlRenderer(fonts, std::move(options)));
  if (TTF_Init() != 0) {
    *error = std::string("TTF_Init: ") + TTF_GetError();
    return nullptr;
  }
  r->libraries_.ttf = true;
  if (!r->use_software(error)) return nullptr;
  r->description_ = "software, headless";
  if (!r->load_sprites(sprites, error)) return nullptr;
  return r;
}

namespace {

WindowPtr open_window(const WindowOptions& window) {
  // Hidden until its renderer is settled, which may take a second window.
  return WindowPtr(SDL_CreateWindow(
      window.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, window.width,
      window.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN));
}

}  // namespace

std::unique_ptr<SdlRenderer> make_window_renderer(const SpriteTable& sprites,
                                                  const FontTable& fonts, RendererOptions options,
                                                  const WindowOptions& window, std::string* error) {
  std::unique_ptr<SdlRenderer> r(new SdlRenderer(fonts, std::move(options)));
  if (TTF_Init() != 0) {
    *error = std::string("TTF_Init: ") + TTF_GetError();
    return nullptr;
  }
  r->libraries_.ttf = true;
  // A software window shows through the system's own framebuffer; without
  // this SDL would stream it through an OpenGL texture.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    *error = std::string("SDL video: ") + SDL_GetError();
    return nullptr;
  }
  r->libraries_.video = true;
  r->window_ = open_window(window);
  if (!r->window_) {
    *error = std::string("SDL_CreateWindow: ") + SDL_GetError();
    return nullptr;
  }
  if (window.renderer != RendererChoice::kSoftware) {
    const Uint32 vsync = window.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    r->renderer_.reset(SDL_CreateRenderer(
        r->window_.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | vsync));
    SDL_RendererInfo info{};
    if (r->renderer_ && SDL_GetRendererInfo(r->renderer_.get(), &info) == 0) {
      r->description_ = info.name;
    }
    const std::string gl = gl_renderer_name(r->renderer_.get());
    if (!gl.empty()) r->description_ += " on " + gl;
    if (r->renderer_ && window.renderer == RendererChoice::kAuto && is_software_rasterizer(gl)) {
      // The GL window cannot take a framebuffer of its own: start afresh.
      r->renderer_.reset();
      r->window_ = open_window(window);
      if (!r->window_) {
        *error = std::string("SDL_CreateWindow: ") + SDL_GetError();
        return nullptr;
      }
      r->description_ = "software (the accelerated renderer is " + r->description_ + ")";
    }
  }
  if (r->renderer_) {
    r->design_target_.reset(SDL_CreateTexture(r->renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                              SDL_TEXTUREACCESS_TARGET, kDesignWidth,
                                              kDesignHeight));
    if (!r->design_target_) {
      *error = std::string("design frame texture: ") + SDL_GetError();
      return nullptr;
    }
    SDL_SetTextureScaleMode(r->design_target_.get(), SDL_ScaleModeLinear);
  } else {
    if (!r->use_software(error)) return nullptr;
    if (r->description_.empty()) r->description_ = "software";
    r->framebuffer_ = std::make_unique<WindowFramebuffer>(r->window_.get());
  }
  r->watch_ = std::make_unique<PictureWatch>(SDL_GetWindowID(r->window_.get()));
  if (!r->load_sprites(sprites, error)) return nullptr;
  SDL_ShowWindow(r->window_.get());
  return r;
}

}  // namespace rp
