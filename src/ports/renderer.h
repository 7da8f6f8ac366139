#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rp {

enum class HAlign { kLeft, kCenter, kRight };

// Named text styles of data/fonts.json ("label", "caption", "ui", "arabic").
struct TextStyle {
  std::string font = "ui";
  std::uint32_t colour = 0;  // 0xRRGGBB
  HAlign align = HAlign::kLeft;
  double size = 0;  // 0: the font's own size
};

// Draws into the design-resolution frame (view pixels, y down). Sprites are
// named by their index in the sprite table that the renderer was made with.
class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void begin_frame(std::uint32_t background_rgb) = 0;
  // Top-left corner at (x, y), stretched to w x h, at alpha 0..1.
  virtual void draw_sprite(int sprite, double x, double y, double w, double h, double alpha) = 0;
  // Text top-aligned at y; x is the left edge, centre or right edge by align.
  // Arabic is shaped right-to-left.
  virtual void draw_text(std::string_view utf8, double x, double y, const TextStyle& style) = 0;
  virtual void fill_rect(double x, double y, double w, double h, std::uint32_t rgb,
                         double alpha) = 0;
  virtual void end_frame() = 0;

  // A retained backdrop: a picture as tall as the screen's content, drawn
  // once and then shown under later frames, so that what does not change is
  // not blended again every frame. Between begin_backdrop and end_backdrop the
  // draw calls go into it, in content pixels. A renderer without backdrops
  // returns false and the caller draws everything every frame.
  virtual bool begin_backdrop(int /*content_height*/, std::uint32_t /*background_rgb*/) {
    return false;
  }
  virtual void end_backdrop() {}
  // Shows the backdrop from content row `view_y` down, covering the frame.
  virtual void draw_backdrop(double /*view_y*/) {}
  // PNG of the last frame drawn, at the design resolution.
  virtual bool save_png(const std::string& path) = 0;
};

}  // namespace rp
