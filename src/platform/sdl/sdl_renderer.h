#pragma once

#include <SDL.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/font_table.h"
#include "platform/renderer.h"
#include "platform/sdl/design_frame.h"
#include "platform/sdl/font_cache.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/text_texture_cache.h"
#include "runtime/sprite_table.h"

namespace rp {

struct RendererOptions {
  std::string data_dir;                       // sprite files are relative to it
  std::unique_ptr<FontLocator> font_locator;  // nullptr: fontconfig
  std::size_t text_cache_entries = 512;
};

struct WindowOptions {
  std::string title = "rhythmpads";
  int width = 450;
  int height = 800;
  bool software = false;  // skip the accelerated renderer (tests, broken drivers)
  bool vsync = true;
};

// Renderer on SDL_Renderer. Every sprite is baked into a texture when the
// renderer is made, so a missing image fails at start-up, not mid-run.
// Headless it draws straight into a 720x1280 surface with the software
// renderer and needs no video driver; in a window it draws into a 720x1280
// target texture that end_frame() letterboxes into the window, so read-back
// is the design frame exactly either way.
class SdlRenderer final : public Renderer {
 public:
  ~SdlRenderer() override;

  void begin_frame(std::uint32_t background_rgb) override;
  void draw_sprite(int sprite, double x, double y, double w, double h, double alpha) override;
  void draw_text(std::string_view utf8, double x, double y, const TextStyle& style) override;
  void fill_rect(double x, double y, double w, double h, std::uint32_t rgb, double alpha) override;
  void end_frame() override;
  bool begin_backdrop(int content_height, std::uint32_t background_rgb) override;
  void end_backdrop() override;
  void draw_backdrop(double view_y) override;
  bool save_png(const std::string& path) override;

  // Window pixel (as in SDL mouse events) -> design pixel. Identity headless.
  [[nodiscard]] DesignPoint window_to_design(double x, double y) const;
  // nullptr headless.
  [[nodiscard]] SDL_Window* window() const { return window_.get(); }
  // The design frame as pixels (ARGB8888, kDesignWidth x kDesignHeight) after
  // the last end_frame(); nullptr with last_error() set on failure.
  SurfacePtr read_frame();
  // The first drawing problem met (unknown font style, bad sprite index, ...);
  // drawing goes on without the faulty item.
  [[nodiscard]] const std::string& last_error() const { return error_; }
  // Width and height in pixels that draw_text would give the string.
  bool measure_text(std::string_view utf8, const TextStyle& style, int* w, int* h);

 private:
  friend std::unique_ptr<SdlRenderer> make_headless_renderer(const SpriteTable&, const FontTable&,
                                                             RendererOptions, std::string*);
  friend std::unique_ptr<SdlRenderer> make_window_renderer(const SpriteTable&, const FontTable&,
                                                           RendererOptions, const WindowOptions&,
                                                           std::string*);
  SdlRenderer(const FontTable& fonts, RendererOptions options);
  bool load_sprites(const SpriteTable& sprites, std::string* error);
  const TextTexture* text_texture(std::string_view utf8, const TextStyle& style);
  void note_error(const std::string& message);

  // Declaration order is teardown order in reverse: fonts and textures go
  // before their renderer, the renderer before its window and surface.
  struct LibraryGuard {
    bool ttf = false;
    bool video = false;
    ~LibraryGuard();
  };
  LibraryGuard libraries_;
  std::unique_ptr<FontLocator> locator_;
  WindowPtr window_;
  SurfacePtr frame_;  // headless drawing surface
  SdlRendererPtr renderer_;
  TexturePtr design_target_;  // window mode
  // Sprites of one opaque colour (a fade's black), drawn as filled
  // rectangles: a stretched, translucent texture is slow in software.
  std::vector<std::optional<std::uint32_t>> solid_;
  TexturePtr backdrop_;  // the retained backdrop, content-tall
  int backdrop_height_ = 0;
  bool in_backdrop_ = false;
  // The clear of a frame waits for its first drawing, so that a backdrop
  // that covers the frame makes it unnecessary.
  bool clear_pending_ = false;
  std::uint32_t clear_colour_ = 0;
  void flush_clear();
  std::vector<TexturePtr> sprites_;  // nullptr: invisible sprite
  std::vector<SurfacePtr> baked_;    // headless only: blended by hand when unscaled
  std::string data_dir_;
  TextTextureCache text_cache_;
  FontCache fonts_;
  std::string error_;
};

// No window and no video driver. nullptr with *error set when a sprite or
// the drawing surface cannot be made.
std::unique_ptr<SdlRenderer> make_headless_renderer(const SpriteTable& sprites,
                                                    const FontTable& fonts, RendererOptions options,
                                                    std::string* error);

// A resizable window showing the design frame letterboxed. Initialises SDL's
// video subsystem itself if needed.
std::unique_ptr<SdlRenderer> make_window_renderer(const SpriteTable& sprites,
                                                  const FontTable& fonts, RendererOptions options,
                                                  const WindowOptions& window, std::string* error);

}  // namespace rp
