/*
 * Answers where a draw call lands and how it paints, using the kit's sprites and text textures.
 * The answers let the change tracking decide which areas can be repainted alone.
 */
#include "platform/sdl/call_shapes.h"

#include "platform/sdl/paint_helpers.h"

namespace rp {

SDL_Rect KitCallShapes::footprint(const DrawList& list, const DrawCall& call) {
  switch (call.op) {
    case DrawCall::Op::kSprite:
    case DrawCall::Op::kFill:
      return pixel_rect(call.x, call.y, call.w, call.h);
    case DrawCall::Op::kText: {
      const TextStyle style = list.style_of(call);
      const TextTexture* text = kit_.text.get(list.text_of(call), style);
      // Without a texture there is nothing to paint, so the call gets an empty area.
      return text == nullptr ? SDL_Rect{} : text_rect(*text, call.x, call.y, style.align);
    }
    case DrawCall::Op::kBackground:
    case DrawCall::Op::kBackdrop:
      break;
  }
  return SDL_Rect{0, 0, kDesignWidth, kDesignHeight};
}

// Fills, words and sprites copied at their own size clip exactly; a scaled
// sprite would not.
bool KitCallShapes::clips_exactly(const DrawCall& call) const {
  if (call.op != DrawCall::Op::kSprite) return true;
  const auto sprite = static_cast<int>(call.id);
  return kit_.sprites.solid(sprite) ||
         kit_.sprites.unscaled_at(sprite, pixel_rect(call.x, call.y, call.w, call.h));
}

bool KitCallShapes::covers(const DrawCall& call) const {
  // Even an opaque sprite or a fill lets what is below show through once the call fades it, so
  // alpha is tested first.
  if (alpha_byte(call.alpha) != 255) return false;
  if (call.op == DrawCall::Op::kFill) return true;
  return call.op == DrawCall::Op::kSprite && kit_.sprites.opaque(static_cast<int>(call.id));
}

}  // namespace rp
