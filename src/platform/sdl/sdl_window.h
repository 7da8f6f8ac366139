#pragma once

#include <memory>
#include <string>

#include "data/font_table.h"
#include "platform/sdl/renderer_choice.h"
#include "platform/sdl/sdl_renderer.h"
#include "runtime/sprite_table.h"

namespace rp {

struct WindowOptions {
  std::string title = "rhythmpads";
  int width = 450;
  int height = 800;
  RendererChoice renderer = RendererChoice::kAuto;
  bool vsync = true;  // the accelerated renderer only
};

// A resizable window showing the design frame letterboxed, drawn by the
// accelerated renderer or in software as `window.renderer` chooses.
// Initialises SDL's video subsystem itself if needed.
std::unique_ptr<SdlRenderer> make_window_renderer(const SpriteTable& sprites,
                                                  const FontTable& fonts, RendererOptions options,
                                                  const WindowOptions& window, std::string* error);

}  // namespace rp
