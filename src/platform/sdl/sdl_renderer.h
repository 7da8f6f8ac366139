#pragma once

#include <SDL.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "data/font_table.h"
#include "platform/sdl/design_frame.h"
#include "platform/sdl/first_error.h"
#include "platform/sdl/font_locator.h"
#include "platform/sdl/picture_watch.h"
#include "platform/sdl/sdl_drawing.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/sprite_textures.h"
#include "platform/sdl/text_textures.h"
#include "ports/recording_renderer.h"
#include "runtime/sprite_table.h"

namespace rp {

struct RendererOptions {
  std::string data_dir;                       // sprite files are relative to it
  std::unique_ptr<FontLocator> font_locator;  // nullptr: fontconfig
  std::size_t text_cache_entries = 512;
};

struct WindowOptions;

// Renderer on SDL_Renderer. Every sprite is baked into a texture when the
// renderer is made, so a missing image fails at start-up, not mid-run.
// The frames recorded by the front are drawn by one drawing strategy:
// headless, or in a window drawn in software, a SoftwareCanvas; in an
// accelerated window, a TextureTarget. Read-back is the design frame
// exactly in every case.
class SdlRenderer final : public RecordingRenderer {
 public:
  ~SdlRenderer() override;

  bool save_png(const std::string& path) override;

  // nullptr headless.
  [[nodiscard]] SDL_Window* window() const { return window_.get(); }
  // The design frame as pixels (ARGB8888, kDesignWidth x kDesignHeight) after
  // the last end_frame(); nullptr with last_error() set on failure.
  SurfacePtr read_frame();
  // The first drawing problem met (unknown font style, bad sprite index, ...);
  // drawing goes on without the faulty item.
  [[nodiscard]] const std::string& last_error() const { return errors_.text(); }
  // Width and height in pixels that draw_text would give the string.
  bool measure_text(std::string_view utf8, const TextStyle& style, int* w, int* h);
  // What draws: "software" or the accelerated renderer's name, and why.
  [[nodiscard]] const std::string& description() const { return description_; }

 private:
  friend std::unique_ptr<SdlRenderer> make_headless_renderer(const SpriteTable&, const FontTable&,
                                                             RendererOptions, std::string*);
  friend std::unique_ptr<SdlRenderer> make_window_renderer(const SpriteTable&, const FontTable&,
                                                           RendererOptions, const WindowOptions&,
                                                           std::string*);
  SdlRenderer(const FontTable& fonts, RendererOptions options);
  [[nodiscard]] DrawingKit kit() { return DrawingKit{sprites_, text_, errors_}; }
  // Draws with `drawing` from now on, and bakes the sprites for it.
  bool start_drawing(std::unique_ptr<SdlDrawing> drawing, const SpriteTable& sprites,
                     std::string* error);

  bool sprite_leaves_mark(int sprite, double x, double y, double w, double h,
                          double alpha) override;
  bool fill_leaves_mark(double x, double y, double w, double h, double alpha) override;
  bool make_backdrop(int content_height) override;
  void draw_backdrop_calls(const Backdrop& backdrop) override;
  bool take_picture_lost() override;
  void draw_frame(const FrameToDraw& frame, const Backdrop& backdrop) override;
  void keep_frame() override;

  // Declaration order is teardown order in reverse: textures go before
  // their renderer, the renderer before its window and surfaces, fonts
  // before the font library.
  struct LibraryGuard {
    bool ttf = false;
    bool video = false;
    ~LibraryGuard();
  };
  LibraryGuard libraries_;
  std::unique_ptr<FontLocator> locator_;
  WindowPtr window_;
  std::unique_ptr<PictureWatch> watch_;
  FirstError errors_;
  std::string data_dir_;
  std::string description_;
  std::unique_ptr<SdlDrawing> drawing_;
  TextTextures text_;
  SpriteTextures sprites_;
};

// No window and no video driver. nullptr with *error set when a sprite or
// the drawing surface cannot be made.
std::unique_ptr<SdlRenderer> make_headless_renderer(const SpriteTable& sprites,
                                                    const FontTable& fonts, RendererOptions options,
                                                    std::string* error);

}  // namespace rp
