/*
 * Drives the page's canvas from recorded draw lists. The constructor opens the canvas and
 * registers each sprite, with its captions, under its index in the sprite table; later calls name
 * sprites and text styles by number alone. Frames and the backdrop both go through paint_call with
 * this object as the painter, so where a painted shape lands depends on the begin and end calls
 * around it. Captions, measuring and painting share one set of text styles, registered as they are
 * first needed.
 */
#include "platform/web/canvas_renderer.h"

#include <cmath>
#include <sstream>

#include "files/text_file.h"
#include "platform/web/page_bindings.h"

namespace rp {

namespace {

// 4 MiB, or 4,194,304 bytes; a larger file fails to read and its sprite is registered with an
// empty SVG.
constexpr std::size_t kMaxSvgBytes = std::size_t{4} << 20;

int align_code(HAlign align) {
  switch (align) {
    case HAlign::kLeft:
      return 0;
    case HAlign::kCenter:
      return 1;
    case HAlign::kRight:
      return 2;
  }
  return 0;
}

// Captions name their alignment in text: whatever is neither "left" nor "right", an empty string
// included, is centred.
int align_code(const std::string& align) {
  if (align == "left") return 0;
  if (align == "right") return 2;
  return 1;
}

// Drops the top byte, so 0xff336699 becomes 0x336699 and the int is never negative; opacity
// travels separately as alpha.
int rgb(std::uint32_t colour) { return static_cast<int>(colour & 0xffffffu); }

}  // namespace

// A size of zero or less falls back to the face's own, so size 0 on a 24 pixel face gives 24px.
std::string css_font(const FontSpec& face, double size) {
  std::ostringstream css;
  css << (size > 0 ? size : face.size) << "px \"" << face.family << ' ' << face.style << '"';
  return css.str();
}

CanvasRenderer::CanvasRenderer(const SpriteTable& sprites, const FontTable& fonts,
                               const std::string& data_dir, std::string* problem)
    : fonts_(fonts) {
  rp_canvas_open();
  for (int id = 0; id < sprites.size(); ++id) {
    const SpriteInfo& info = sprites.at(id);
    std::string svg;
    if (!info.file.empty()) {
      std::string why;
      // A failed read does not end the loop: the sprite still gets its id, and `problem` keeps the
      // latest failure.
      if (!read_text_file(data_dir + "/" + info.file, kMaxSvgBytes, &svg, &why)) {
        *problem = "sprite \"" + info.name + "\": " + info.file + " " + why;
        svg.clear();
      }
    }
    rp_canvas_add_sprite(id, info.name.data(), static_cast<int>(info.name.size()), svg.data(),
                         static_cast<int>(svg.size()), info.width, info.height);
    for (const SpriteCaption& caption : info.captions) {
      if (caption.text.empty()) continue;
      rp_canvas_add_caption(id, caption.text.data(), static_cast<int>(caption.text.size()),
                            style_id(caption.font, caption.size), rgb(caption.colour), caption.x,
                            caption.y, align_code(caption.align));
    }
  }
}

bool CanvasRenderer::loaded() { return rp_canvas_pending() == 0; }

int CanvasRenderer::style_id(const std::string& font, double size) {
  const auto key = std::make_pair(font, size);
  if (const auto it = styles_.find(key); it != styles_.end()) return it->second;
  const auto face = fonts_.find(font);
  if (face == fonts_.end()) return -1;
  // The count so far is the next id: 0, then 1, and so on. Styles are never erased, so no id is
  // reused. An unknown font returned -1 above and used none up.
  const int id = static_cast<int>(styles_.size());
  const std::string css = css_font(face->second, size);
  rp_canvas_text_style(id, css.data(), static_cast<int>(css.size()),
                       face->second.right_to_left ? 1 : 0);
  styles_.emplace(key, id);
  return id;
}

double CanvasRenderer::measure_text(std::string_view utf8, const TextStyle& style) {
  const int id = style_id(style.font, style.size);
  if (id < 0) return 0;
  return rp_canvas_measure(utf8.data(), static_cast<int>(utf8.size()), id);
}

bool CanvasRenderer::take_picture_lost() { return rp_canvas_take_lost() != 0; }

void CanvasRenderer::draw_frame(const FrameToDraw& frame, const Backdrop& /*backdrop*/) {
  // A hidden page runs frames only for the sound's sake.
  if (rp_canvas_skip_hidden() != 0) return;
  // Nothing here begins the frame: that happens in paint_background, when the list's background
  // call reaches it.
  for (const DrawCall& call : frame.list.calls()) paint_call(frame.list, call, *this);
  rp_canvas_end_frame();
}

// The page keeps the backdrop's calls itself, to draw it again when the
// canvas changes scale.
void CanvasRenderer::draw_backdrop_calls(const Backdrop& backdrop) {
  rp_canvas_begin_backdrop(backdrop.height, rgb(backdrop.background));
  for (const DrawCall& call : backdrop.calls.calls()) paint_call(backdrop.calls, call, *this);
  rp_canvas_end_backdrop();
}

void CanvasRenderer::paint_background(std::uint32_t colour) { rp_canvas_begin_frame(rgb(colour)); }

void CanvasRenderer::paint_backdrop(double view_y) { rp_canvas_draw_backdrop(view_y); }

void CanvasRenderer::paint_sprite(int sprite, double x, double y, double w, double h,
                                  double alpha) {
  rp_canvas_sprite(sprite, x, y, w, h, alpha);
}

void CanvasRenderer::paint_fill(double x, double y, double w, double h, std::uint32_t colour,
                                double alpha) {
  rp_canvas_fill(x, y, w, h, rgb(colour), alpha);
}

void CanvasRenderer::paint_text(std::string_view utf8, double x, double y, const TextStyle& style) {
  const int id = style_id(style.font, style.size);
  // Unknown fonts draw nothing, just as measure_text gives them width 0.
  if (id < 0 || utf8.empty()) return;
  rp_canvas_text(utf8.data(), static_cast<int>(utf8.size()), x, y, id, rgb(style.colour),
                 align_code(style.align));
}

bool CanvasRenderer::save_png(const std::string& /*path*/) { return false; }

}  // namespace rp
