#pragma once

#include <SDL.h>

#include "platform/sdl/sdl_drawing.h"
#include "ports/draw_list.h"

namespace rp {

// What the change tracking needs to know of a call, beside the call itself:
// where it lands and how it paints.
class CallShapes {
 public:
  CallShapes() = default;
  CallShapes(const CallShapes&) = delete;
  CallShapes& operator=(const CallShapes&) = delete;
  virtual ~CallShapes() = default;

  // The frame pixels the call may change.
  virtual SDL_Rect footprint(const DrawList& list, const DrawCall& call) = 0;
  // Clipping it to an area leaves its pixels as they are there.
  [[nodiscard]] virtual bool clips_exactly(const DrawCall& call) const = 0;
  // It leaves none of what lay under it showing.
  [[nodiscard]] virtual bool covers(const DrawCall& call) const = 0;
};

// The shapes of calls as the software canvas paints them, from the baked
// sprites and the text textures.
class KitCallShapes final : public CallShapes {
 public:
  explicit KitCallShapes(DrawingKit kit) : kit_(kit) {}

  SDL_Rect footprint(const DrawList& list, const DrawCall& call) override;
  [[nodiscard]] bool clips_exactly(const DrawCall& call) const override;
  [[nodiscard]] bool covers(const DrawCall& call) const override;

 private:
  DrawingKit kit_;
};

}  // namespace rp
