/*
 * Builds the windowed renderer in steps that depend on each other: font library, video, hidden
 * window, drawing strategy, event watch, baked sprites, and only then is the window shown. An
 * accelerated renderer is tried unless software was asked for; if none can be made, or kAuto finds
 * a CPU rasterizer behind it, a SoftwareCanvas draws instead. Where a step fails for good the
 * result is nullptr, and the half-built renderer's destructor undoes the steps before it.
 */
#include "platform/sdl/sdl_window.h"

#include <SDL_ttf.h>

#include "platform/sdl/software_canvas.h"
#include "platform/sdl/texture_target.h"

namespace rp {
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
  SdlRendererPtr accelerated;
  if (window.renderer != RendererChoice::kSoftware) {
    const Uint32 vsync = window.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    // Failure here is not an error: accelerated stays null and the software branch below takes
    // over, even for kAccelerated.
    accelerated.reset(SDL_CreateRenderer(
        r->window_.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | vsync));
    SDL_RendererInfo info{};
    if (accelerated && SDL_GetRendererInfo(accelerated.get(), &info) == 0) {
      r->description_ = info.name;
    }
    const std::string gl = gl_renderer_name(accelerated.get());
    if (!gl.empty()) r->description_ += " on " + gl;
    // Only kAuto gives way; kAccelerated keeps llvmpipe if that is what it got.
    if (accelerated && window.renderer == RendererChoice::kAuto && is_software_rasterizer(gl)) {
      // The GL window cannot take a framebuffer of its own: start afresh.
      accelerated.reset();
      r->window_ = open_window(window);
      if (!r->window_) {
        *error = std::string("SDL_CreateWindow: ") + SDL_GetError();
        return nullptr;
      }
      // Built from the old description, for example "software (the accelerated renderer is opengl
      // on llvmpipe)".
      r->description_ = "software (the accelerated renderer is " + r->description_ + ")";
    }
  }
  std::unique_ptr<SdlDrawing> drawing;
  if (accelerated) {
    drawing = TextureTarget::make(r->kit(), std::move(accelerated), error);
  } else {
    drawing = SoftwareCanvas::make(r->kit(), r->window_.get(), error);
    // Already filled when kAuto turned a CPU rasterizer away, and that reason is kept.
    if (r->description_.empty()) r->description_ = "software";
  }
  if (!drawing) return nullptr;
  // Made only now, as the window may have been replaced and its id with it; the watch is then in
  // place before the window is shown.
  r->watch_ = std::make_unique<PictureWatch>(SDL_GetWindowID(r->window_.get()));
  if (!r->start_drawing(std::move(drawing), sprites, error)) return nullptr;
  SDL_ShowWindow(r->window_.get());
  return r;
}

}  // namespace rp
