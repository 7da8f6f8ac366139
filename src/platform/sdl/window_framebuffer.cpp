/*
 * Scales a design frame into the window's own surface, redoing as little as it can. present()
 * refreshes the geometry, picks one of three ways by comparing the frame's makeup with what the
 * window shows, and gathers the touched rectangles in changed_, which show() sends.
 * note_backdrop() has to run before present() for a scroll to find scaled rows, and settle()
 * replaces a scrolled picture with an exact one. What was shown and the scaled backdrop hold only
 * for the current surface, so update_geometry() drops both when it changes.
 */
#include "platform/sdl/window_framebuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/sdl/design_frame.h"
#include "platform/sdl/pixel_rows.h"

namespace rp {
namespace {

PixelView view_of(const SDL_Surface& surface) {
  return PixelView{static_cast<std::uint32_t*>(surface.pixels), surface.pitch, surface.w,
                   surface.h};
}

}  // namespace

bool WindowFramebuffer::update_geometry(std::string* error) {
  SDL_Surface* out = SDL_GetWindowSurface(window_);
  if (out == nullptr) {
    *error = std::string("window framebuffer: ") + SDL_GetError();
    return false;
  }
  // The pixel pointer and the size are compared as well, since a new surface can land at the
  // address of the old one.
  if (out == out_ && view_ && view_of_ == out->pixels && out->w == out_w_ && out->h == out_h_) {
    return true;
  }
  const Uint32 format = out->format->format;
  const bool same_layout = format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
  // A new surface: its pixels are not what was shown.
  out_ = out;
  out_w_ = out->w;
  out_h_ = out->h;
  shown_ = false;
  scaled_valid_ = false;
  if (same_layout) {
    view_.reset(SDL_CreateRGBSurfaceWithFormatFrom(out->pixels, out->w, out->h, 32, out->pitch,
                                                   SDL_PIXELFORMAT_ARGB8888));
  } else {
    view_.reset(SDL_CreateRGBSurfaceWithFormat(0, out->w, out->h, 32, SDL_PIXELFORMAT_ARGB8888));
  }
  view_of_ = view_ ? out->pixels : nullptr;
  if (!view_) {
    // A null out_ makes the next call fail the reuse test above and try again.
    out_ = nullptr;
    *error = std::string("window framebuffer: ") + SDL_GetError();
    return false;
  }
  const Letterbox box = fit_design_frame(out->w, out->h);
  const long left = std::lround(box.offset_x);
  const long top = std::lround(box.offset_y);
  // Sizes are differences of rounded edges, so both edges land on the nearest pixel. With offset
  // 10.4 and width 100.3 the edges are 10 and 111, a width of 101, where rounding the width alone
  // would give 100.
  frame_rect_ =
      SDL_Rect{static_cast<int>(left), static_cast<int>(top),
               static_cast<int>(std::lround(box.offset_x + kDesignWidth * box.scale) - left),
               static_cast<int>(std::lround(box.offset_y + kDesignHeight * box.scale) - top)};
  frame_rect_.w = std::max(0, frame_rect_.w);
  frame_rect_.h = std::max(0, frame_rect_.h);
  // Design rows per window row: a frame shown at half its height gives 2.
  row_ratio_ = frame_rect_.h > 0 ? static_cast<double>(kDesignHeight) / frame_rect_.h : 1;
  const double column_ratio =
      frame_rect_.w > 0 ? static_cast<double>(kDesignWidth) / frame_rect_.w : 1;
  scaler_ = FrameScaler(ScaleAxis(column_ratio, kDesignWidth, frame_rect_.w),
                        ScaleAxis(row_ratio_, kDesignHeight, frame_rect_.h));
  return true;
}

PixelView WindowFramebuffer::frame_in_window() const {
  // The pitch stays that of the full window surface, so stepping one row skips the bars at the
  // sides. update_geometry() may replace view_, so the result must not be kept across a call to
  // it.
  return PixelView{pixel_row(*view_, frame_rect_.y) + frame_rect_.x, view_->pitch, frame_rect_.w,
                   frame_rect_.h};
}

bool WindowFramebuffer::present(SDL_Surface& frame, const FrameMakeup& makeup, std::string* error) {
  if (!update_geometry(error)) return false;
  changed_.clear();
  // Redoing just the changed areas is right only on top of an exact picture of the same backdrop
  // version at the same top.
  const bool same_place = shown_ && shown_exact_ && makeup.over_backdrop && shown_over_backdrop_ &&
                          shown_version_ == makeup.backdrop_version &&
                          shown_top_ == makeup.backdrop_top;
  // Rows scaled from another backdrop version would show the wrong picture. This way also serves a
  // backdrop that stayed put while the shown picture is not exact.
  const bool can_scroll =
      shown_ && makeup.over_backdrop && scaled_valid_ && scaled_version_ == makeup.backdrop_version;
  if (frame_rect_.w > 0 && frame_rect_.h > 0 && same_place) {
    present_areas(frame, makeup.changed);
  } else if (frame_rect_.w > 0 && frame_rect_.h > 0 && can_scroll) {
    present_scrolled(frame, makeup);
  } else {
    present_whole(frame);
  }
  shown_ = true;
  shown_over_backdrop_ = makeup.over_backdrop;
  shown_top_ = makeup.backdrop_top;
  shown_version_ = makeup.backdrop_version;
  return show(error);
}

bool WindowFramebuffer::settle(SDL_Surface& frame, std::string* error) {
  if (!shown_ || shown_exact_) return true;
  if (!update_geometry(error)) return false;
  changed_.clear();
  present_whole(frame);
  // update_geometry() may have cleared this for a new surface.
  shown_ = true;
  return show(error);
}

void WindowFramebuffer::present_whole(SDL_Surface& frame) {
  // Black bars around the frame; the frame itself covers the rest.
  const Uint32 black = SDL_MapRGB(view_->format, 0, 0, 0);
  const SDL_Rect& f = frame_rect_;
  // In a 1000 by 700 window with the frame at x 100, 800 wide and full height, the top and bottom
  // bars have height 0 and are skipped; the side bars cover 0 to 100 and 900 to 1000.
  const SDL_Rect bars[] = {{0, 0, out_w_, f.y},
                           {0, f.y + f.h, out_w_, out_h_ - f.y - f.h},
                           {0, f.y, f.x, f.h},
                           {f.x + f.w, f.y, out_w_ - f.x - f.w, f.h}};
  for (const SDL_Rect& bar : bars) {
    if (bar.w > 0 && bar.h > 0) SDL_FillRect(view_.get(), &bar, black);
  }
  scaler_.scale(view_of(frame), frame_in_window(), PixelArea{0, 0, f.w, f.h});
  changed_.push_back(SDL_Rect{0, 0, out_w_, out_h_});
  shown_exact_ = true;
}

void WindowFramebuffer::present_areas(SDL_Surface& frame, std::span<const SDL_Rect> changed) {
  // scale_bands() looks up each row it visits here, so the vector needs its full size even when no
  // row is still.
  still_rows_.assign(static_cast<std::size_t>(frame_rect_.h), false);
  scale_bands(frame, changed, true);
}

// Scales the window bands that read `areas`, leaving out the still rows.
void WindowFramebuffer::scale_bands(SDL_Surface& frame, std::span<const SDL_Rect> areas,
                                    bool send) {
  bands_.clear();
  for (const SDL_Rect& r : areas) bands_.push_back(scaler_.outputs_reading({r.x, r.y, r.w, r.h}));
  merge_into_bands(bands_);
  const PixelView into = frame_in_window();
  for (const PixelArea& band : bands_) {
    int y = band.y;
    // Splits a band into runs of rows that are not still: rows 10 to 19 with 13 and 14 still
    // become 10 to 12 and 15 to 19.
    while (y < band.y + band.h) {
      if (still_rows_[static_cast<std::size_t>(y)]) {
        ++y;
        continue;
      }
      const int begin = y;
      while (y < band.y + band.h && !still_rows_[static_cast<std::size_t>(y)]) ++y;
      const PixelArea part{band.x, begin, band.w, y - begin};
      scaler_.scale(view_of(frame), into, part);
      if (send) {
        // Bands count from the frame's corner, changed_ from the window's.
        changed_.push_back(
            SDL_Rect{frame_rect_.x + part.x, frame_rect_.y + part.y, part.w, part.h});
      }
    }
  }
}

void WindowFramebuffer::present_scrolled(SDL_Surface& frame, const FrameMakeup& makeup) {
  // Window rows that read only still rows of the frame keep their pixels.
  still_rows_.assign(static_cast<std::size_t>(frame_rect_.h), false);
  for (const SDL_Rect& r : makeup.still) {
    int begin = 0;
    int end = 0;
    scaler_.rows().outputs_within(r.y, r.y + r.h, &begin, &end);
    for (int y = begin; y < end; ++y) still_rows_[static_cast<std::size_t>(y)] = true;
  }
  const PixelView into = frame_in_window();
  // Top 100 at 1.5 design rows per window row is 66.7, so copying starts at scaled row 67. The
  // clamp keeps a full frame of rows from there on where the backdrop has that many.
  const int first = std::clamp(static_cast<int>(std::lround(makeup.backdrop_top / row_ratio_)), 0,
                               std::max(0, scaled_rows_ - into.h));
  const std::size_t row_bytes = static_cast<std::size_t>(into.w) * sizeof(std::uint32_t);
  for (int y = 0; y < into.h && first + y < scaled_rows_; ++y) {
    if (still_rows_[static_cast<std::size_t>(y)]) continue;
    std::memcpy(pixel_row(into.pixels, into.pitch, y),
                scaled_backdrop_.data() + static_cast<std::size_t>(first + y) * into.w, row_bytes);
  }
  // The areas go on after the backdrop rows, which would otherwise overwrite them. No band is sent
  // by itself, because the whole frame rectangle is sent next.
  scale_bands(frame, makeup.areas, false);
  changed_.push_back(frame_rect_);
  shown_exact_ = false;
}

void WindowFramebuffer::note_backdrop(const SDL_Surface& rows, int height, std::uint64_t version,
                                      int top) {
  // The message can be dropped: present() makes the same check and reports it.
  std::string ignored;
  if (!update_geometry(&ignored) || frame_rect_.w == 0 || frame_rect_.h == 0) return;
  if (scaled_valid_ && scaled_version_ == version) return;
  // Only a frame that scrolls needs the scaled rows.
  const bool scrolls =
      shown_ && shown_over_backdrop_ && shown_version_ == version && shown_top_ != top;
  // The first frame over a new version is shown whole, so scaling the backdrop waits until its top
  // moves.
  if (!scrolls) return;
  // Rounded up to keep a last partial row: 1000 rows at a ratio of 1.5 give 667.
  scaled_rows_ = static_cast<int>(std::ceil(height / row_ratio_));
  // The column axis is the frame's own, so copied rows line up with the bands scaled over them.
  FrameScaler whole_backdrop(scaler_.columns(), ScaleAxis(row_ratio_, height, scaled_rows_));
  scaled_backdrop_.resize(static_cast<std::size_t>(frame_rect_.w) *
                          static_cast<std::size_t>(scaled_rows_));
  const PixelView from{static_cast<std::uint32_t*>(rows.pixels), rows.pitch, rows.w, height};
  const PixelView into{scaled_backdrop_.data(), frame_rect_.w * 4, frame_rect_.w, scaled_rows_};
  whole_backdrop.scale(from, into, PixelArea{0, 0, frame_rect_.w, scaled_rows_});
  scaled_version_ = version;
  scaled_valid_ = true;
}

bool WindowFramebuffer::show(std::string* error) {
  int rc = 0;
  // Equal pointers mean view_ lies over the window's own pixels and nothing needs copying.
  // Otherwise the blit converts the format, with blending off so that alpha does not mix in old
  // pixels.
  if (view_->pixels != out_->pixels) {
    SDL_SetSurfaceBlendMode(view_.get(), SDL_BLENDMODE_NONE);
    for (SDL_Rect r : changed_) {
      // SDL writes the clipped rectangle back to the destination, so it gets a copy and changed_
      // stays intact for the update below.
      SDL_Rect at = r;
      if (rc == 0) rc = SDL_BlitSurface(view_.get(), &r, out_, &at);
    }
  }
  if (rc == 0 && !changed_.empty()) {
    rc = SDL_UpdateWindowSurfaceRects(window_, changed_.data(), static_cast<int>(changed_.size()));
  }
  if (rc != 0) {
    *error = std::string("window framebuffer: ") + SDL_GetError();
    return false;
  }
  return true;
}

}  // namespace rp
