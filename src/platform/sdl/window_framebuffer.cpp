#include "platform/sdl/window_framebuffer.h"

#include <cmath>

#include "platform/sdl/design_frame.h"

namespace rp {

SDL_Surface* WindowFramebuffer::target(SDL_Surface& out) {
  const Uint32 format = out.format->format;
  const bool same_layout = format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
  if (view_ && view_of_ == out.pixels && view_->w == out.w && view_->h == out.h &&
      (!same_layout || view_->pitch == out.pitch)) {
    return view_.get();
  }
  if (same_layout) {
    view_.reset(SDL_CreateRGBSurfaceWithFormatFrom(out.pixels, out.w, out.h, 32, out.pitch,
                                                   SDL_PIXELFORMAT_ARGB8888));
  } else {
    view_.reset(SDL_CreateRGBSurfaceWithFormat(0, out.w, out.h, 32, SDL_PIXELFORMAT_ARGB8888));
  }
  view_of_ = view_ ? out.pixels : nullptr;
  return view_.get();
}

bool WindowFramebuffer::present(SDL_Surface& frame, std::string* error) {
  SDL_Surface* out = SDL_GetWindowSurface(window_);
  if (out == nullptr) {
    *error = std::string("window framebuffer: ") + SDL_GetError();
    return false;
  }
  SDL_Surface* into = target(*out);
  if (into == nullptr) {
    *error = std::string("window framebuffer: ") + SDL_GetError();
    return false;
  }
  const Letterbox box = fit_design_frame(out->w, out->h);
  const long left = std::lround(box.offset_x);
  const long top = std::lround(box.offset_y);
  SDL_Rect dst{static_cast<int>(left), static_cast<int>(top),
               static_cast<int>(std::lround(box.offset_x + kDesignWidth * box.scale) - left),
               static_cast<int>(std::lround(box.offset_y + kDesignHeight * box.scale) - top)};
  // Black bars around the frame; the frame itself covers the rest.
  const Uint32 black = SDL_MapRGB(into->format, 0, 0, 0);
  const SDL_Rect bars[] = {{0, 0, out->w, dst.y},
                           {0, dst.y + dst.h, out->w, out->h - dst.y - dst.h},
                           {0, dst.y, dst.x, dst.h},
                           {dst.x + dst.w, dst.y, out->w - dst.x - dst.w, dst.h}};
  for (const SDL_Rect& bar : bars) {
    if (bar.w > 0 && bar.h > 0) SDL_FillRect(into, &bar, black);
  }
  int rc = 0;
  if (dst.w == frame.w && dst.h == frame.h) {
    SDL_SetSurfaceBlendMode(&frame, SDL_BLENDMODE_NONE);
    rc = SDL_BlitSurface(&frame, nullptr, into, &dst);
  } else if (dst.w > 0 && dst.h > 0) {
    rc = SDL_SoftStretchLinear(&frame, nullptr, into, &dst);
  }
  if (rc == 0 && into->pixels != out->pixels) {
    SDL_SetSurfaceBlendMode(into, SDL_BLENDMODE_NONE);
    rc = SDL_BlitSurface(into, nullptr, out, nullptr);
  }
  if (rc == 0) rc = SDL_UpdateWindowSurface(window_);
  if (rc != 0) {
    *error = std::string("window framebuffer: ") + SDL_GetError();
    return false;
  }
  return true;
}

}  // namespace rp
