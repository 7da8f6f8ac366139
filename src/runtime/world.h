#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ports/pointer.h"
#include "ports/renderer.h"
#include "runtime/instance.h"
#include "runtime/screen_layout.h"
#include "runtime/sprite_table.h"
#include "runtime/type_registry.h"
#include "runtime/world_observer.h"

namespace rp {

// What reaches the world from outside in one frame.
struct FrameInput {
  std::vector<PointerEvent> pointer;
  std::vector<HttpReply> http_replies;
  bool dialog_closed = false;
  std::vector<AdRecord> ad_records;
  // Controls tapped from outside the screen (a lock screen's buttons), by
  // type name: each is a press and release on the screen's first live
  // instance of that type, wherever the pointer is.
  std::vector<std::string> taps;
};

// The frame runtime: the instances of the current screen, the view, the
// pointer, and the order in which handlers run within a frame.
class World {
 public:
  World(const TypeRegistry& types, const SpriteTable& sprites, const LayoutSet& layouts);

  void set_renderer(Renderer* renderer) { renderer_ = renderer; }
  void set_observer(WorldObserver* observer) { observer_ = observer; }
  // Steady instances come from a retained backdrop (on by default).
  void set_backdrops(bool on) { backdrops_ = on; }

  // Frame 0: enter the first screen (its creation handlers run).
  void start(const std::string& screen);
  // One frame: async deliveries, timers, pointer, per-frame handlers, end of
  // the per-frame handlers, drawing.
  void run_frame(const FrameInput& input);
  // After the frame is drawn and recorded: a requested change of screen
  // happens here, so the new instances exist before the next frame's timers.
  void finish_frame();

  // --- operations for handlers ---
  Instance* create(const std::string& type, double x, double y,
                   std::optional<double> depth = std::nullopt,
                   std::optional<std::string> image = std::nullopt);
  void destroy(Instance& instance);
  void destroy_all(const std::string& type);
  void set_timer(Instance& instance, int slot, int frames);
  // false when there is no image of that name
  bool set_image(Instance& instance, const std::string& image);
  void goto_screen(const std::string& screen);
  void end_app();
  void set_fps(double fps);

  // Drawing, in content coordinates, for draw handlers.
  void draw_self(const Instance& instance);
  void draw_sprite(int sprite, double x, double y, double xscale = 1, double yscale = 1,
                   double alpha = 1);
  void set_draw_colour(std::uint32_t rgb) { text_style_.colour = rgb; }
  void set_draw_font(std::string font) { text_style_.font = std::move(font); }
  void set_draw_halign(HAlign align) { text_style_.align = align; }
  void draw_text(double x, double y, std::string_view text);
  void fill_rect(double x, double y, double w, double h, std::uint32_t rgb, double alpha = 1);

  // --- queries ---
  [[nodiscard]] long frame() const { return frame_; }
  [[nodiscard]] double fps() const { return fps_; }
  [[nodiscard]] bool ended() const { return ended_; }
  [[nodiscard]] const std::string& screen() const { return screen_; }
  [[nodiscard]] const ScreenLayout& layout() const { return *layout_; }
  [[nodiscard]] double view_y() const { return view_y_; }
  void set_view_y(double y) { view_y_ = y; }
  // The layout's view height, grown to the display's shape when the display
  // is taller than that (more content rows shown, never fewer).
  [[nodiscard]] double view_height() const {
    return std::max(layout_->view_height, display_view_height_);
  }
  // The height of a full-width view at the display's shape, in content
  // units: 1280 on a 9:16 display, more on a taller one.
  void set_display_view_height(double height) { display_view_height_ = height; }
  [[nodiscard]] double screen_height() const { return layout_->height; }
  [[nodiscard]] const PointerState& pointer() const { return pointer_; }
  // Pointer in content coordinates (the view offset added).
  [[nodiscard]] double pointer_x() const { return pointer_.x; }
  [[nodiscard]] double pointer_y() const { return view_y_ + pointer_.y; }
  // The button is held, or was released in this frame.
  [[nodiscard]] bool button_held_or_released() const { return pointer_.held || pointer_.released; }
  [[nodiscard]] Box bbox(const Instance& instance) const;
  [[nodiscard]] const SpriteTable& sprites() const { return sprites_; }
  [[nodiscard]] const std::vector<std::unique_ptr<Instance>>& instances() const {
    return instances_;
  }
  [[nodiscard]] std::vector<const Instance*> drawing_order() const;
  [[nodiscard]] std::vector<Instance*> drawing_order();
  [[nodiscard]] int count(const std::string& type) const;

 private:
  [[nodiscard]] std::vector<Instance*> live_snapshot() const;
  // The live instances that the pointer reaches (all, unless a modal one lives).
  [[nodiscard]] std::vector<Instance*> pointer_snapshot() const;
  void enter_screen(const std::string& screen);
  void deliver_async(const FrameInput& input);
  void run_timers();
  void run_pointer(const std::vector<PointerEvent>& events);
  void apply_pointer_event(const PointerEvent& event);
  void run_taps(const std::vector<std::string>& types);
  void update_hover();
  void run_steps();
  void run_end_steps();
  void draw();
  void draw_instance(Instance& instance);
  [[nodiscard]] static bool steady(const Instance& instance);
  void sweep_dead();

  const TypeRegistry& types_;
  const SpriteTable& sprites_;
  const LayoutSet& layouts_;
  Renderer* renderer_ = nullptr;
  WorldObserver* observer_ = nullptr;

  std::vector<std::unique_ptr<Instance>> instances_;
  std::vector<int> hovered_;  // ids under the pointer, as last seen
  int next_id_ = 1;
  long frame_ = 0;
  double fps_ = 60;
  bool ended_ = false;
  std::string screen_;
  const ScreenLayout* layout_ = nullptr;
  std::optional<std::string> pending_screen_;
  double view_y_ = 0;
  double display_view_height_ = 0;
  PointerState pointer_;
  bool pointer_placed_ = false;
  TextStyle text_style_;

  // The backdrop holds the steady instances at the start of the drawing
  // order, as they stood when it was drawn; it is drawn again when any of
  // them changed or the screen was entered anew.
  struct SteadyLook {
    int id;
    double x, y;
    int image;
    double alpha, xscale, yscale;
    bool operator==(const SteadyLook&) const = default;
  };
  std::vector<SteadyLook> backdrop_looks_;
  long entries_ = 0;            // screens entered so far
  long backdrop_entry_ = -1;    // the entry the backdrop was drawn for
  bool into_backdrop_ = false;  // draw calls go into the backdrop
  bool dry_ = false;            // draw handlers run, but nothing is drawn
  bool backdrops_ = true;
};

}  // namespace rp
