#pragma once

#include <SDL.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/font_table.h"
#include "platform/draw_list.h"
#include "platform/renderer.h"
#include "platform/sdl/design_frame.h"
#include "platform/sdl/font_cache.h"
#include "platform/sdl/picture_watch.h"
#include "platform/sdl/renderer_choice.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/text_texture_cache.h"
#include "platform/sdl/window_framebuffer.h"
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
  RendererChoice renderer = RendererChoice::kAuto;
  bool vsync = true;  // the accelerated renderer only
};

// Renderer on SDL_Renderer. Every sprite is baked into a texture when the
// renderer is made, so a missing image fails at start-up, not mid-run.
// Headless it draws straight into a 720x1280 surface with the software
// renderer and needs no video driver. A window drawn in software draws into
// such a surface too and shows it through the window's framebuffer; an
// accelerated window draws into a 720x1280 target texture. end_frame()
// letterboxes the design frame into the window, so read-back is the design
// frame exactly in every case.
//
// A frame's calls are kept as a DrawList and drawn at end_frame(). A frame
// whose list equals the last one drawn is neither drawn nor presented: its
// picture is already there. Events that lose the window's picture force the
// next frame to be drawn.
class SdlRenderer final : public Renderer, private DrawCallPainter {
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
  // Frames drawn and presented, and frames left as they were.
  [[nodiscard]] long frames_drawn() const { return frames_drawn_; }
  [[nodiscard]] long frames_kept() const { return frames_kept_; }
  // Draw the next frame even if it equals the last (its picture was lost).
  void picture_lost() { picture_lost_ = true; }
  // What draws: "software" or the accelerated renderer's name, and why.
  [[nodiscard]] const std::string& description() const { return description_; }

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
  bool use_software(std::string* error);
  DrawList& recording();
  // Drawing proper, into the current target.
  void paint(const DrawList& list);
  bool paint_over_backdrop(const DrawList& list);
  void point_canvas_at(void* pixels);
  SDL_Rect footprint(const DrawList& list, const DrawCall& call);
  bool repaint_in_place(const DrawList& list, int top);
  [[nodiscard]] bool clips_exactly(const DrawCall& call) const;
  void restore_saved_within(const SDL_Rect& area);
  void note_changed_areas(const DrawList::Shared& shared);
  void note_changes(const DrawList& list);
  [[nodiscard]] bool covers(const DrawCall& call) const;
  void save_area(SDL_Rect box, int top);
  void restore_saved();
  void paint_backdrop_rows();
  void paint_backdrop_texture();
  void paint_background(std::uint32_t rgb) override;
  void paint_backdrop(double view_y) override;
  void paint_sprite(int sprite, double x, double y, double w, double h, double alpha) override;
  void paint_text(std::string_view utf8, double x, double y, const TextStyle& style) override;
  void paint_fill(double x, double y, double w, double h, std::uint32_t rgb, double alpha) override;
  void present();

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
  std::unique_ptr<PictureWatch> watch_;
  std::unique_ptr<WindowFramebuffer> framebuffer_;  // software window
  // Drawing in software: the renderer draws into `canvas_`, a frame-sized
  // view that points either at `frame_`'s own pixels or, when a frame starts
  // from the backdrop, straight at the backdrop's visible rows in
  // `backdrop_rows_`. Then the frame costs no copy: what it draws over the
  // backdrop is saved first and put back before the next frame.
  SurfacePtr frame_;
  SurfacePtr canvas_;
  SurfacePtr backdrop_rows_;  // the backdrop's pixels, content-tall
  struct SavedArea {
    SDL_Rect rect;  // in backdrop rows
    std::size_t at = 0;
  };
  std::vector<SavedArea> saved_;
  std::vector<Uint32> saved_pixels_;
  std::vector<SDL_Rect> footprints_;  // of the frame being drawn
  // The frame on the canvas was drawn over the backdrop's rows from
  // painted_top_ on, the drawing painted_version_ of the backdrop.
  bool painted_over_backdrop_ = false;
  int painted_top_ = 0;
  std::uint64_t painted_version_ = 0;
  std::vector<PixelArea> bands_;  // what a frame drawn in place redraws
  // For the window: the footprints of the frame on show, and what changed.
  std::vector<SDL_Rect> shown_footprints_;
  std::vector<SDL_Rect> changed_areas_;
  std::vector<SDL_Rect> still_areas_;
  int shift_y_ = 0;  // backdrop rows above the canvas while drawing the backdrop
  SdlRendererPtr renderer_;
  TexturePtr design_target_;  // accelerated window
  // Sprites of one opaque colour (a fade's black), drawn as filled
  // rectangles: a stretched, translucent texture is slow in software.
  std::vector<std::optional<std::uint32_t>> solid_;
  std::vector<bool> opaque_;  // every pixel opaque
  TexturePtr backdrop_;       // the retained backdrop, content-tall (accelerated)
  int backdrop_height_ = 0;
  bool in_backdrop_ = false;
  std::uint32_t backdrop_background_ = 0;
  std::uint64_t backdrop_version_ = 0;  // which drawing of the backdrop shows
  DrawList backdrop_list_;              // what the backdrop holds, to redraw it
  DrawList frame_list_;                 // the frame being made
  DrawList shown_list_;                 // the frame on screen
  bool shown_ = false;                  // shown_list_ is on screen
  bool picture_lost_ = false;
  long frames_drawn_ = 0;
  long frames_kept_ = 0;
  std::string description_;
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
