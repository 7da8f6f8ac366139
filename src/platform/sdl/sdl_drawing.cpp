/*
 * Paints recorded draw calls with an SDL_Renderer, with one paint function for each kind of call
 * handled here. A background call draws nothing at once: it stores a colour, which is cleared to
 * just before the next drawing, or at the end of paint() if nothing was drawn. Coordinates pass
 * through pixel_rect and then shifted(), so the same calls can land in different bands of a
 * backdrop.
 */
#include "platform/sdl/sdl_drawing.h"

#include "platform/sdl/paint_helpers.h"

namespace rp {

void SdlDrawing::paint(const DrawList& list) {
  for (const DrawCall& call : list.calls()) paint_call(list, call, *this);
  flush_clear();
}

void SdlDrawing::paint_background(std::uint32_t rgb) {
  clear_colour_ = rgb;
  clear_pending_ = true;
}

void SdlDrawing::flush_clear() {
  // While a backdrop is painted the clear stays pending, since clearing would wipe the whole
  // target.
  if (!clear_pending_ || painting_backdrop_) return;
  clear_pending_ = false;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  set_colour(renderer_, clear_colour_, 255);
  SDL_RenderClear(renderer_);
}

SDL_Rect SdlDrawing::dst_of(double x, double y, double w, double h) const {
  return shifted(pixel_rect(x, y, w, h));
}

void SdlDrawing::paint_sprite(int sprite, double x, double y, double w, double h, double alpha) {
  if (const auto& solid = kit_.sprites.solid(sprite)) {
    // A one-colour sprite goes through the virtual paint_fill, so a strategy's own fill serves it
    // too.
    paint_fill(x, y, w, h, *solid, alpha);
    return;
  }
  flush_clear();
  copy_sprite(sprite, dst_of(x, y, w, h), alpha_byte(alpha), false);
}

void SdlDrawing::copy_sprite(int sprite, const SDL_Rect& dst, Uint8 alpha, bool cover) {
  SDL_Texture* texture = kit_.sprites.texture(sprite);
  SDL_SetTextureBlendMode(texture, cover ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetTextureAlphaMod(texture, alpha);
  SDL_RenderCopy(renderer_, texture, nullptr, &dst);
}

void SdlDrawing::paint_text(std::string_view utf8, double x, double y, const TextStyle& style) {
  const TextTexture* text = kit_.text.get(utf8, style);
  // Leaves before flush_clear, so text without a texture does not use up the pending clear.
  if (text == nullptr) return;
  const SDL_Rect dst = shifted(text_rect(*text, x, y, style.align));
  flush_clear();
  SDL_RenderCopy(renderer_, text->texture.get(), nullptr, &dst);
}

void SdlDrawing::paint_fill(double x, double y, double w, double h, std::uint32_t rgb,
                            double alpha) {
  const SDL_Rect dst = dst_of(x, y, w, h);
  flush_clear();
  fill_with_renderer(dst, rgb, alpha_byte(alpha));
}

void SdlDrawing::fill_with_renderer(const SDL_Rect& dst, std::uint32_t rgb, Uint8 alpha) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  set_colour(renderer_, rgb, alpha);
  SDL_RenderFillRect(renderer_, &dst);
}

}  // namespace rp
