#include "platform/sdl/sdl_renderer.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "platform/sdl/fontconfig_font_locator.h"
#include "platform/sdl/sprite_baker.h"
#include "platform/sdl/surface_blend.h"

namespace rp {
namespace {

Uint8 alpha_byte(double alpha) {
  return static_cast<Uint8>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255));
}

// Edges are rounded one by one so that neighbouring rectangles meet exactly,
// the same on every backend.
SDL_Rect pixel_rect(double x, double y, double w, double h) {
  const long left = std::lround(x);
  const long top = std::lround(y);
  return SDL_Rect{static_cast<int>(left), static_cast<int>(top),
                  static_cast<int>(std::lround(x + w) - left),
                  static_cast<int>(std::lround(y + h) - top)};
}

void set_colour(SDL_Renderer* r, std::uint32_t rgb, Uint8 a) {
  SDL_SetRenderDrawColor(r, static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                         static_cast<Uint8>(rgb), a);
}

TexturePtr make_texture(SDL_Renderer* renderer, SDL_Surface* surface) {
  TexturePtr texture(SDL_CreateTextureFromSurface(renderer, surface));
  if (texture) {
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
  }
  return texture;
}

}  // namespace

SdlRenderer::LibraryGuard::~LibraryGuard() {
  if (ttf) TTF_Quit();
  if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

SdlRenderer::SdlRenderer(const FontTable& fonts, RendererOptions options)
    : locator_(options.font_locator ? std::move(options.font_locator)
                                    : std::make_unique<FontconfigFontLocator>()),
      data_dir_(std::move(options.data_dir)),
      text_cache_(options.text_cache_entries),
      fonts_(fonts, *locator_) {}

SdlRenderer::~SdlRenderer() = default;

namespace {

// The colour of a surface whose every pixel is that one opaque colour.
std::optional<std::uint32_t> solid_colour(const SDL_Surface& surface) {
  if (surface.format->format != SDL_PIXELFORMAT_ARGB8888 || surface.w == 0 || surface.h == 0) {
    return std::nullopt;
  }
  const auto* first = static_cast<const std::uint32_t*>(surface.pixels);
  if ((*first >> 24) != 0xff) return std::nullopt;
  for (int row = 0; row < surface.h; ++row) {
    const auto* line =
        reinterpret_cast<const std::uint32_t*>(static_cast<const unsigned char*>(surface.pixels) +
                                               static_cast<std::ptrdiff_t>(row) * surface.pitch);
    for (int col = 0; col < surface.w; ++col) {
      if (line[col] != *first) return std::nullopt;
    }
  }
  return *first & 0xffffff;
}

bool fully_opaque(const SDL_Surface& surface) {
  if (surface.format->format != SDL_PIXELFORMAT_ARGB8888) return false;
  for (int row = 0; row < surface.h; ++row) {
    const auto* line =
        reinterpret_cast<const std::uint32_t*>(static_cast<const unsigned char*>(surface.pixels) +
                                               static_cast<std::ptrdiff_t>(row) * surface.pitch);
    for (int col = 0; col < surface.w; ++col) {
      if ((line[col] >> 24) != 0xff) return false;
    }
  }
  return true;
}

}  // namespace

bool SdlRenderer::load_sprites(const SpriteTable& sprites, std::string* error) {
  sprites_.clear();
  baked_.clear();
  sprites_.reserve(static_cast<std::size_t>(sprites.size()));
  baked_.resize(static_cast<std::size_t>(sprites.size()));
  solid_.assign(static_cast<std::size_t>(sprites.size()), std::nullopt);
  opaque_.assign(static_cast<std::size_t>(sprites.size()), false);
  for (int id = 0; id < sprites.size(); ++id) {
    const SpriteInfo& info = sprites.at(id);
    if (info.file.empty() && info.captions.empty()) {
      sprites_.emplace_back();  // invisible: nothing to draw
      continue;
    }
    SurfacePtr baked = bake_sprite(info, data_dir_, fonts_, error);
    if (!baked) return false;
    TexturePtr texture = make_texture(renderer_.get(), baked.get());
    if (!texture) {
      *error = "sprite \"" + info.name + "\": cannot make a texture: " + SDL_GetError();
      return false;
    }
    sprites_.push_back(std::move(texture));
    solid_[static_cast<std::size_t>(id)] = solid_colour(*baked);
    opaque_[static_cast<std::size_t>(id)] = fully_opaque(*baked);
    if (frame_) baked_[static_cast<std::size_t>(id)] = std::move(baked);
  }
  return true;
}

void SdlRenderer::note_error(const std::string& message) {
  if (error_.empty()) error_ = message;
}

// Recording: the Renderer calls only note what is asked. Calls that would
// leave no mark are not noted, so that frames differing only by them compare
// equal.

void SdlRenderer::begin_frame(std::uint32_t background_rgb) {
  frame_list_.clear();
  frame_list_.background(background_rgb);
}

DrawList& SdlRenderer::recording() { return in_backdrop_ ? backdrop_list_ : frame_list_; }

bool SdlRenderer::begin_backdrop(int content_height, std::uint32_t background_rgb) {
  if (content_height < kDesignHeight || content_height > 16384) return false;
  if (!backdrop_ || backdrop_height_ != content_height) {
    backdrop_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                      SDL_TEXTUREACCESS_TARGET, kDesignWidth, content_height));
    backdrop_height_ = backdrop_ ? content_height : 0;
    if (!backdrop_) return false;
  }
  in_backdrop_ = true;
  backdrop_background_ = background_rgb;
  backdrop_list_.clear();
  return true;
}

void SdlRenderer::end_backdrop() {
  if (!in_backdrop_) return;
  in_backdrop_ = false;
  ++backdrop_version_;
  paint_backdrop_texture();
}

void SdlRenderer::draw_backdrop(double view_y) {
  if (backdrop_ && !in_backdrop_) frame_list_.backdrop(view_y, backdrop_version_);
}

void SdlRenderer::draw_sprite(int sprite, double x, double y, double w, double h, double alpha) {
  if (sprite < 0 || static_cast<std::size_t>(sprite) >= sprites_.size()) {
    note_error("draw_sprite: no sprite " + std::to_string(sprite));
    return;
  }
  if (!sprites_[static_cast<std::size_t>(sprite)] || alpha_byte(alpha) == 0) return;
  const SDL_Rect dst = pixel_rect(x, y, w, h);
  if (dst.w <= 0 || dst.h <= 0) return;
  recording().sprite(sprite, x, y, w, h, alpha);
}

void SdlRenderer::draw_text(std::string_view utf8, double x, double y, const TextStyle& style) {
  if (!utf8.empty()) recording().text(utf8, x, y, style);
}

void SdlRenderer::fill_rect(double x, double y, double w, double h, std::uint32_t rgb,
                            double alpha) {
  const SDL_Rect dst = pixel_rect(x, y, w, h);
  if (alpha_byte(alpha) == 0 || dst.w <= 0 || dst.h <= 0) return;
  recording().fill(x, y, w, h, rgb, alpha);
}

void SdlRenderer::end_frame() {
  if (watch_) {
    if (watch_->take_targets_lost()) {
      // Target textures come back blank: the backdrop is drawn again from
      // what it held.
      if (backdrop_) paint_backdrop_texture();
      picture_lost_ = true;
    }
    if (watch_->take_picture_lost()) picture_lost_ = true;
  }
  if (shown_ && !picture_lost_ && frame_list_ == shown_list_) {
    ++frames_kept_;
    return;
  }
  if (design_target_) SDL_SetRenderTarget(renderer_.get(), design_target_.get());
  paint(frame_list_);
  present();
  std::swap(frame_list_, shown_list_);
  shown_ = true;
  picture_lost_ = false;
  ++frames_drawn_;
}

// Drawing proper.

void SdlRenderer::paint(const DrawList& list) {
  using Op = DrawCall::Op;
  for (const DrawCall& call : list.calls()) {
    switch (call.op) {
      case Op::kBackground:
        clear_colour_ = call.rgb;
        clear_pending_ = true;
        break;
      case Op::kBackdrop:
        paint_backdrop(call.x);
        break;
      case Op::kSprite:
        paint_sprite(static_cast<int>(call.id), call.x, call.y, call.w, call.h, call.alpha);
        break;
      case Op::kText:
        paint_text(list.text_of(call), call.x, call.y, list.style_of(call));
        break;
      case Op::kFill:
        paint_fill(call.x, call.y, call.w, call.h, call.rgb, call.alpha);
        break;
    }
  }
  flush_clear();
}

void SdlRenderer::flush_clear() {
  if (!clear_pending_ || in_backdrop_) return;
  clear_pending_ = false;
  SDL_SetRenderDrawBlendMode(renderer_.get(), SDL_BLENDMODE_NONE);
  set_colour(renderer_.get(), clear_colour_, 255);
  SDL_RenderClear(renderer_.get());
}

void SdlRenderer::paint_backdrop_texture() {
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_.get());
  SDL_RenderFlush(renderer_.get());
  if (SDL_SetRenderTarget(renderer_.get(), backdrop_.get()) != 0) {
    note_error(std::string("backdrop: ") + SDL_GetError());
    return;
  }
  in_backdrop_ = true;
  SDL_SetRenderDrawBlendMode(renderer_.get(), SDL_BLENDMODE_NONE);
  set_colour(renderer_.get(), backdrop_background_, 255);
  SDL_RenderClear(renderer_.get());
  paint(backdrop_list_);
  in_backdrop_ = false;
  SDL_RenderFlush(renderer_.get());
  SDL_SetRenderTarget(renderer_.get(), previous);
}

void SdlRenderer::paint_backdrop(double view_y) {
  if (!backdrop_) return;
  const int top = std::clamp(static_cast<int>(std::lround(view_y)), 0,
                             std::max(0, backdrop_height_ - kDesignHeight));
  const SDL_Rect src{0, top, kDesignWidth, kDesignHeight};
  const SDL_Rect dst{0, 0, kDesignWidth, kDesignHeight};
  clear_pending_ = false;  // the backdrop covers the whole frame
  SDL_SetTextureBlendMode(backdrop_.get(), SDL_BLENDMODE_NONE);
  SDL_RenderCopy(renderer_.get(), backdrop_.get(), &src, &dst);
}

void SdlRenderer::paint_sprite(int sprite, double x, double y, double w, double h, double alpha) {
  SDL_Texture* texture = sprites_[static_cast<std::size_t>(sprite)].get();
  const Uint8 a = alpha_byte(alpha);
  const SDL_Rect dst = pixel_rect(x, y, w, h);
  if (const auto& solid = solid_[static_cast<std::size_t>(sprite)]) {
    paint_fill(x, y, w, h, *solid, alpha);
    return;
  }
  flush_clear();
  // The quick blend below writes into the frame itself, not into the backdrop.
  const SDL_Surface* baked =
      frame_ && !in_backdrop_ ? baked_[static_cast<std::size_t>(sprite)].get() : nullptr;
  // SDL's own blit is quick without an alpha modulation, and slow with one.
  if (a < 255 && baked != nullptr && baked->w == dst.w && baked->h == dst.h) {
    SDL_RenderFlush(renderer_.get());  // queued drawing lands first
    blend_onto_opaque(*baked, *frame_, dst.x, dst.y, a);
    return;
  }
  // An opaque sprite shown whole and unscaled covers what lies under it: a
  // copy gives the same pixels as blending, for a fraction of the work.
  const bool cover = a == 255 && opaque_[static_cast<std::size_t>(sprite)] && baked != nullptr &&
                     baked->w == dst.w && baked->h == dst.h;
  SDL_SetTextureBlendMode(texture, cover ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetTextureAlphaMod(texture, a);
  SDL_RenderCopy(renderer_.get(), texture, nullptr, &dst);
}

const TextTexture* SdlRenderer::text_texture(std::string_view utf8, const TextStyle& style) {
  const int px = fonts_.pixel_size(style.font, style.size);
  const std::string key = TextTextureCache::key(utf8, style.font, px, style.colour);
  if (const TextTexture* hit = text_cache_.find(key)) return hit;
  std::string error;
  TTF_Font* font = fonts_.get(style.font, style.size, &error);
  if (font == nullptr) {
    note_error("draw_text: " + error);
    return nullptr;
  }
  const std::string text(utf8);
  const SDL_Color colour{static_cast<Uint8>(style.colour >> 16),
                         static_cast<Uint8>(style.colour >> 8), static_cast<Uint8>(style.colour),
                         255};
  SurfacePtr surface(TTF_RenderUTF8_Blended(font, text.c_str(), colour));
  if (!surface) {
    note_error("draw_text \"" + text + "\": " + TTF_GetError());
    return nullptr;
  }
  TextTexture entry{make_texture(renderer_.get(), surface.get()), surface->w, surface->h};
  if (!entry.texture) {
    note_error("draw_text \"" + text + "\": " + SDL_GetError());
    return nullptr;
  }
  return &text_cache_.put(key, std::move(entry));
}

void SdlRenderer::paint_text(std::string_view utf8, double x, double y, const TextStyle& style) {
  const TextTexture* text = text_texture(utf8, style);
  if (text == nullptr) return;
  double left = x;
  if (style.align == HAlign::kCenter) left -= text->width / 2.0;
  if (style.align == HAlign::kRight) left -= text->width;
  // Whole pixels keep glyphs crisp: the texture is never resampled.
  const SDL_Rect dst{static_cast<int>(std::lround(left)), static_cast<int>(std::lround(y)),
                     text->width, text->height};
  flush_clear();
  SDL_RenderCopy(renderer_.get(), text->texture.get(), nullptr, &dst);
}

bool SdlRenderer::measure_text(std::string_view utf8, const TextStyle& style, int* w, int* h) {
  *w = *h = 0;
  if (utf8.empty()) return true;
  const TextTexture* text = text_texture(utf8, style);
  if (text == nullptr) return false;
  *w = text->width;
  *h = text->height;
  return true;
}

void SdlRenderer::paint_fill(double x, double y, double w, double h, std::uint32_t rgb,
                             double alpha) {
  const Uint8 a = alpha_byte(alpha);
  const SDL_Rect dst = pixel_rect(x, y, w, h);
  flush_clear();
  if (frame_ && !in_backdrop_) {
    SDL_RenderFlush(renderer_.get());  // queued drawing lands first
    fill_onto_opaque(*frame_, dst, rgb, a);
    return;
  }
  SDL_SetRenderDrawBlendMode(renderer_.get(), SDL_BLENDMODE_BLEND);
  set_colour(renderer_.get(), rgb, a);
  SDL_RenderFillRect(renderer_.get(), &dst);
}

void SdlRenderer::present() {
  if (framebuffer_) {
    SDL_RenderFlush(renderer_.get());
    std::string error;
    if (!framebuffer_->present(*frame_, &error)) note_error(error);
    return;
  }
  if (design_target_) {
    SDL_SetRenderTarget(renderer_.get(), nullptr);
    SDL_SetRenderDrawBlendMode(renderer_.get(), SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());
    int out_w = 0;
    int out_h = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &out_w, &out_h);
    const Letterbox box = fit_design_frame(out_w, out_h);
    const SDL_Rect dst =
        pixel_rect(box.offset_x, box.offset_y, kDesignWidth * box.scale, kDesignHeight * box.scale);
    SDL_RenderCopy(renderer_.get(), design_target_.get(), nullptr, &dst);
  }
  SDL_RenderPresent(renderer_.get());
}

DesignPoint SdlRenderer::window_to_design(double x, double y) const {
  if (!window_) return DesignPoint{x, y};
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(window_.get(), &w, &h);
  return to_design(fit_design_frame(w, h), x, y);
}

SurfacePtr SdlRenderer::read_frame() {
  SurfacePtr out(
      SDL_CreateRGBSurfaceWithFormat(0, kDesignWidth, kDesignHeight, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!out) {
    note_error(std::string("read_frame: ") + SDL_GetError());
    return nullptr;
  }
  if (frame_) {
    SDL_RenderFlush(renderer_.get());
    SDL_SetSurfaceBlendMode(frame_.get(), SDL_BLENDMODE_NONE);
    SDL_BlitSurface(frame_.get(), nullptr, out.get(), nullptr);
    return out;
  }
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_.get());
  SDL_SetRenderTarget(renderer_.get(), design_target_.get());
  const int rc = SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_ARGB8888,
                                      out->pixels, out->pitch);
  SDL_SetRenderTarget(renderer_.get(), previous);
  if (rc != 0) {
    note_error(std::string("read_frame: ") + SDL_GetError());
    return nullptr;
  }
  return out;
}

bool SdlRenderer::save_png(const std::string& path) {
  SurfacePtr frame = read_frame();
  if (!frame) return false;
  // Opaque frame: store RGB so that readers compare colours, not alpha.
  SurfacePtr rgb(SDL_ConvertSurfaceFormat(frame.get(), SDL_PIXELFORMAT_RGB24, 0));
  if (!rgb || IMG_SavePNG(rgb.get(), path.c_str()) != 0) {
    note_error("save_png " + path + ": " + IMG_GetError());
    return false;
  }
  return true;
}

// Draws into a design-sized surface of its own with SDL's software renderer.
bool SdlRenderer::use_software(std::string* error) {
  frame_.reset(
      SDL_CreateRGBSurfaceWithFormat(0, kDesignWidth, kDesignHeight, 32, SDL_PIXELFORMAT_ARGB8888));
  if (frame_) renderer_.reset(SDL_CreateSoftwareRenderer(frame_.get()));
  if (!renderer_) {
    *error = std::string("software renderer: ") + SDL_GetError();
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
  if (!r->use_software(error)) return nullptr;
  r->description_ = "software, headless";
  if (!r->load_sprites(sprites, error)) return nullptr;
  return r;
}

namespace {

WindowPtr open_window(const WindowOptions& window) {
  // Hidden until its renderer is settled, which may take a second window.
  return WindowPtr(SDL_CreateWindow(
      window.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, window.width,
      window.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN));
}

}  // namespace

std::unique_ptr<SdlRenderer> make_window_renderer(const SpriteTable& sprites,
                                                  const FontTable& fonts, RendererOptions options,
                                                  const WindowOptions& window, std::string* error) {
  std::unique_ptr<SdlRenderer> r(new SdlRenderer(fonts, std::move(options)));
  if (TTF_Init() != 0) {
    *error = std::string("TTF_Init: ") + TTF_GetError();
    return nullptr;
  }
  r->libraries_.ttf = true;
  // A software window shows through the system's own framebuffer; without
  // this SDL would stream it through an OpenGL texture.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    *error = std::string("SDL video: ") + SDL_GetError();
    return nullptr;
  }
  r->libraries_.video = true;
  r->window_ = open_window(window);
  if (!r->window_) {
    *error = std::string("SDL_CreateWindow: ") + SDL_GetError();
    return nullptr;
  }
  if (window.renderer != RendererChoice::kSoftware) {
    const Uint32 vsync = window.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    r->renderer_.reset(SDL_CreateRenderer(
        r->window_.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | vsync));
    SDL_RendererInfo info{};
    if (r->renderer_ && SDL_GetRendererInfo(r->renderer_.get(), &info) == 0) {
      r->description_ = info.name;
    }
    const std::string gl = gl_renderer_name(r->renderer_.get());
    if (!gl.empty()) r->description_ += " on " + gl;
    if (r->renderer_ && window.renderer == RendererChoice::kAuto && is_software_rasterizer(gl)) {
      // The GL window cannot take a framebuffer of its own: start afresh.
      r->renderer_.reset();
      r->window_ = open_window(window);
      if (!r->window_) {
        *error = std::string("SDL_CreateWindow: ") + SDL_GetError();
        return nullptr;
      }
      r->description_ = "software (the accelerated renderer is " + r->description_ + ")";
    }
  }
  if (r->renderer_) {
    r->design_target_.reset(SDL_CreateTexture(r->renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                              SDL_TEXTUREACCESS_TARGET, kDesignWidth,
                                              kDesignHeight));
    if (!r->design_target_) {
      *error = std::string("design frame texture: ") + SDL_GetError();
      return nullptr;
    }
    SDL_SetTextureScaleMode(r->design_target_.get(), SDL_ScaleModeLinear);
  } else {
    if (!r->use_software(error)) return nullptr;
    if (r->description_.empty()) r->description_ = "software";
    r->framebuffer_ = std::make_unique<WindowFramebuffer>(r->window_.get());
  }
  r->watch_ = std::make_unique<PictureWatch>(SDL_GetWindowID(r->window_.get()));
  if (!r->load_sprites(sprites, error)) return nullptr;
  SDL_ShowWindow(r->window_.get());
  return r;
}

}  // namespace rp
