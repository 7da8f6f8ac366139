/*
 * Connects the recording base class to one SdlDrawing strategy. Sprites and fills can be tested
 * for leaving any mark, while frames and backdrops go to drawing_, which paints them with the
 * sprites, text cache and error note handed over by kit(). start_drawing must run before any
 * drawing, because drawing_ is null until then. Lost pixels are reported through
 * take_picture_lost, and save_png reads the frame back from the strategy.
 */
#include "platform/sdl/sdl_renderer.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include "platform/sdl/fontconfig_font_locator.h"
#include "platform/sdl/paint_helpers.h"
#include "platform/sdl/software_canvas.h"

namespace rp {

// Each flag is set only after its init call succeeded, so a renderer given up halfway quits no
// library it did not start.
SdlRenderer::LibraryGuard::~LibraryGuard() {
  if (ttf) TTF_Quit();
  if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The locator and errors_ are declared before text_, so both exist when it is built from them.
SdlRenderer::SdlRenderer(const FontTable& fonts, RendererOptions options)
    : locator_(options.font_locator ? std::move(options.font_locator)
                                    : std::make_unique<FontconfigFontLocator>()),
      data_dir_(std::move(options.data_dir)),
      text_(fonts, *locator_, options.text_cache_entries, errors_) {}

SdlRenderer::~SdlRenderer() = default;

bool SdlRenderer::start_drawing(std::unique_ptr<SdlDrawing> drawing, const SpriteTable& sprites,
                                std::string* error) {
  // Stored first, because the text and sprite textures below are given its renderer.
  drawing_ = std::move(drawing);
  text_.draw_with(drawing_->renderer());
  return sprites_.load(sprites, data_dir_, text_.fonts(), drawing_->renderer(),
                       drawing_->keeps_baked_sprites(), error);
}

bool SdlRenderer::sprite_leaves_mark(int sprite, double x, double y, double w, double h,
                                     double alpha) {
  // The sign is tested before the cast, as -1 would become a huge index.
  if (sprite < 0 || static_cast<std::size_t>(sprite) >= sprites_.size()) {
    errors_.note("draw_sprite: no sprite " + std::to_string(sprite));
    return false;
  }
  if (sprites_.texture(sprite) == nullptr || alpha_byte(alpha) == 0) return false;
  const SDL_Rect dst = pixel_rect(x, y, w, h);
  return dst.w > 0 && dst.h > 0;
}

bool SdlRenderer::fill_leaves_mark(double x, double y, double w, double h, double alpha) {
  const SDL_Rect dst = pixel_rect(x, y, w, h);
  return alpha_byte(alpha) != 0 && dst.w > 0 && dst.h > 0;
}

bool SdlRenderer::make_backdrop(int content_height) {
  if (content_height < kDesignHeight || content_height > kMaxBackdropRows) return false;
  bool frame_moved = false;
  const bool made = drawing_->make_backdrop(content_height, &frame_moved);
  // Done even when making the backdrop failed, as the frame on show may be gone either way.
  if (frame_moved) forget_shown();
  return made;
}

void SdlRenderer::draw_backdrop_calls(const Backdrop& backdrop) {
  drawing_->draw_backdrop_calls(backdrop);
}

bool SdlRenderer::take_picture_lost() {
  if (!watch_) return false;
  bool lost = false;
  if (watch_->take_targets_lost()) {
    drawing_->targets_lost(backdrop());
    lost = true;
  }
  // Taken even when lost is already true: a device reset sets both flags, and one left behind
  // would report the same loss again on the next call.
  if (watch_->take_picture_lost()) lost = true;
  return lost;
}

void SdlRenderer::draw_frame(const FrameToDraw& frame, const Backdrop& backdrop) {
  drawing_->draw_frame(frame, backdrop);
}

void SdlRenderer::keep_frame() { drawing_->keep_frame(); }

bool SdlRenderer::measure_text(std::string_view utf8, const TextStyle& style, int* w, int* h) {
  *w = *h = 0;
  // Empty text succeeds at 0 by 0; other text without a texture is a failure, also at 0 by 0.
  if (utf8.empty()) return true;
  const TextTexture* text = text_.get(utf8, style);
  if (text == nullptr) return false;
  *w = text->width;
  *h = text->height;
  return true;
}

SurfacePtr SdlRenderer::read_frame() { return drawing_->read_frame(); }

bool SdlRenderer::save_png(const std::string& path) {
  SurfacePtr frame = read_frame();
  if (!frame) return false;
  // Opaque frame: store RGB so that readers compare colours, not alpha.
  SurfacePtr rgb(SDL_ConvertSurfaceFormat(frame.get(), SDL_PIXELFORMAT_RGB24, 0));
  if (!rgb || IMG_SavePNG(rgb.get(), path.c_str()) != 0) {
    // IMG_GetError reads SDL's own error text, so it also covers a failed conversion.
    errors_.note("save_png " + path + ": " + IMG_GetError());
    return false;
  }
  return true;
}

std::unique_ptr<SdlRenderer> make_headless_renderer(const SpriteTable& sprites,
                                                    const FontTable& fonts, RendererOptions options,
                                                    std::string* error) {
  std::unique_ptr<SdlRenderer> r(new SdlRenderer(fonts, std::move(options)));
  if (TTF_Init() != 0) {
    *error = std::string("TTF_Init: ") + TTF_GetError();
    return nullptr;
  }
  r->libraries_.ttf = true;
  std::unique_ptr<SoftwareCanvas> canvas = SoftwareCanvas::make(r->kit(), nullptr, error);
  if (!canvas) return nullptr;
  r->description_ = "software, headless";
  if (!r->start_drawing(std::move(canvas), sprites, error)) return nullptr;
  return r;
}

}  // namespace rp
