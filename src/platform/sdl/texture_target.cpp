/*
 * Paints frames into a texture of the design size and copies that, scaled, to the window. The
 * backdrop lives in a second texture: make_backdrop() sizes it, draw_backdrop_calls() fills it and
 * paint_backdrop() copies the visible rows out of it, so it must be filled before a frame uses it.
 * All of them share one renderer and switch its render target, which is why drawing the backdrop
 * and reading a frame put the previous target back.
 */
#include "platform/sdl/texture_target.h"

#include <algorithm>
#include <cmath>

#include "platform/sdl/paint_helpers.h"

namespace rp {

std::unique_ptr<TextureTarget> TextureTarget::make(DrawingKit kit, SdlRendererPtr renderer,
                                                   std::string* error) {
  std::unique_ptr<TextureTarget> target(new TextureTarget(kit));
  // The target owns the renderer from here on, so a failure below destroys it too. The base class
  // draws through the plain pointer.
  target->accelerated_ = std::move(renderer);
  target->renderer_ = target->accelerated_.get();
  target->design_target_.reset(SDL_CreateTexture(target->renderer_, SDL_PIXELFORMAT_ARGB8888,
                                                 SDL_TEXTUREACCESS_TARGET, kDesignWidth,
                                                 kDesignHeight));
  if (!target->design_target_) {
    *error = std::string("design frame texture: ") + SDL_GetError();
    return nullptr;
  }
  SDL_SetTextureScaleMode(target->design_target_.get(), SDL_ScaleModeLinear);
  return target;
}

bool TextureTarget::make_backdrop(int content_height, bool* /*frame_moved*/) {
  // A matching height keeps the texture and its pixels. Otherwise the new one holds nothing usable
  // until draw_backdrop_calls() runs, and a failure leaves height 0, which makes paint_backdrop()
  // draw nothing.
  if (backdrop_ && backdrop_height_ == content_height) return true;
  backdrop_.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                    kDesignWidth, content_height));
  backdrop_height_ = backdrop_ ? content_height : 0;
  return backdrop_ != nullptr;
}

void TextureTarget::draw_backdrop_calls(const Backdrop& backdrop) {
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  SDL_RenderFlush(renderer_);
  if (SDL_SetRenderTarget(renderer_, backdrop_.get()) != 0) {
    kit_.errors.note(std::string("backdrop: ") + SDL_GetError());
    return;
  }
  painting_backdrop_ = true;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  set_colour(renderer_, backdrop.background, 255);
  SDL_RenderClear(renderer_);
  paint(backdrop.calls);
  painting_backdrop_ = false;
  SDL_RenderFlush(renderer_);
  SDL_SetRenderTarget(renderer_, previous);
}

// Target textures come back blank: the backdrop is drawn again from what it
// held.
void TextureTarget::targets_lost(const Backdrop& backdrop) {
  // Only the backdrop is redrawn; design_target_ is painted by the next draw_frame().
  if (backdrop_) draw_backdrop_calls(backdrop);
}

void TextureTarget::draw_frame(const FrameToDraw& frame, const Backdrop& /*backdrop*/) {
  SDL_SetRenderTarget(renderer_, design_target_.get());
  paint(frame.list);
  present();
}

void TextureTarget::present() {
  // A null target is the window. The clear covers the whole output, leaving black where the
  // letterboxed frame does not reach.
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  int out_w = 0;
  int out_h = 0;
  SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
  const Letterbox box = fit_design_frame(out_w, out_h);
  const SDL_Rect dst =
      pixel_rect(box.offset_x, box.offset_y, kDesignWidth * box.scale, kDesignHeight * box.scale);
  SDL_RenderCopy(renderer_, design_target_.get(), nullptr, &dst);
  SDL_RenderPresent(renderer_);
}

SurfacePtr TextureTarget::read_frame() {
  SurfacePtr out = design_surface();
  if (!out) {
    kit_.errors.note(std::string("read_frame: ") + SDL_GetError());
    return nullptr;
  }
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  // SDL_RenderReadPixels reads the current target, so the picture comes from the design texture,
  // without bars or window scaling.
  SDL_SetRenderTarget(renderer_, design_target_.get());
  const int rc =
      SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, out->pixels, out->pitch);
  SDL_SetRenderTarget(renderer_, previous);
  if (rc != 0) {
    kit_.errors.note(std::string("read_frame: ") + SDL_GetError());
    return nullptr;
  }
  return out;
}

void TextureTarget::paint_backdrop(double view_y) {
  if (backdrop_height_ == 0) return;
  // The inner max keeps the clamp range valid when the backdrop is shorter than a frame. With 300
  // rows to spare, a view_y of 412.6 rounds to 413 and is held at 300, and -5 becomes 0.
  const int top = std::clamp(static_cast<int>(std::lround(view_y)), 0,
                             std::max(0, backdrop_height_ - kDesignHeight));
  SDL_Rect src{0, top, kDesignWidth, kDesignHeight};
  SDL_Rect dst{0, 0, kDesignWidth, kDesignHeight};
  skip_clear();  // the backdrop covers the whole frame
  SDL_SetTextureBlendMode(backdrop_.get(), SDL_BLENDMODE_NONE);
  SDL_RenderCopy(renderer_, backdrop_.get(), &src, &dst);
}

}  // namespace rp
