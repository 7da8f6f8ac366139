#pragma once

#include <memory>
#include <string>

#include "platform/sdl/sdl_drawing.h"

namespace rp {

// Draws with an accelerated renderer into a design-sized target texture,
// which each frame shows letterboxed in the window. The backdrop is a
// content-tall target texture of its own.
class TextureTarget final : public SdlDrawing {
 public:
  // nullptr with *error set when the target texture cannot be made.
  static std::unique_ptr<TextureTarget> make(DrawingKit kit, SdlRendererPtr renderer,
                                             std::string* error);

  [[nodiscard]] bool keeps_baked_sprites() const override { return false; }
  bool make_backdrop(int content_height, bool* frame_moved) override;
  void draw_backdrop_calls(const Backdrop& backdrop) override;
  void draw_frame(const FrameToDraw& frame, const Backdrop& backdrop) override;
  void targets_lost(const Backdrop& backdrop) override;
  SurfacePtr read_frame() override;

 private:
  explicit TextureTarget(DrawingKit kit) : SdlDrawing(kit) {}
  void paint_backdrop(double view_y) override;
  void present();

  // The renderer before its textures: they go first.
  SdlRendererPtr accelerated_;
  TexturePtr design_target_;
  TexturePtr backdrop_;  // content-tall
  int backdrop_height_ = 0;
};

}  // namespace rp
