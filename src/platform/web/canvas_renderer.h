#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "data/font_table.h"
#include "ports/draw_list.h"
#include "ports/recording_renderer.h"
#include "runtime/sprite_table.h"

namespace rp {

// Renderer on the page's canvas (2D context). The browser draws the same SVG
// files and shapes text with the same fonts, loaded as web fonts; captions are
// baked onto each sprite once, at the canvas's pixel density. Draw calls are
// in design pixels; the page scales them to the device. A frame's calls are
// handed to the page at its end, only when they differ from the last
// frame's or the page lost its picture: an unchanged frame costs the
// browser nothing.
class CanvasRenderer final : public RecordingRenderer, private DrawCallPainter {
 public:
  // Hands every sprite's SVG (read from the data folder) and every text style
  // to the page, which loads them in the background: see loaded().
  CanvasRenderer(const SpriteTable& sprites, const FontTable& fonts, const std::string& data_dir,
                 std::string* problem);

  // Every sprite and font has loaded, so that the first frame looks whole.
  [[nodiscard]] static bool loaded();
  // Width in design pixels that draw_text would take.
  double measure_text(std::string_view utf8, const TextStyle& style);

  bool save_png(const std::string& path) override;

 private:
  // The page's id of a font at a size; registered on first use.
  int style_id(const std::string& font, double size);
  bool make_backdrop(int /*content_height*/) override { return true; }
  void draw_backdrop_calls(const Backdrop& backdrop) override;
  bool take_picture_lost() override;
  void draw_frame(const FrameToDraw& frame, const Backdrop& backdrop) override;
  void paint_background(std::uint32_t rgb) override;
  void paint_backdrop(double view_y) override;
  void paint_sprite(int sprite, double x, double y, double w, double h, double alpha) override;
  void paint_text(std::string_view utf8, double x, double y, const TextStyle& style) override;
  void paint_fill(double x, double y, double w, double h, std::uint32_t rgb, double alpha) override;

  const FontTable& fonts_;
  std::map<std::pair<std::string, double>, int> styles_;
};

// The CSS font of a named style at a size: each family and style of the font
// table is one web font face, named "<family> <style>".
std::string css_font(const FontSpec& face, double size);

}  // namespace rp
