/*
 * Runs one screen of live instances frame by frame, calling their types' handlers in a fixed order
 * and then drawing them. Input is delivered first, then come the step handlers, the drawing and
 * the removal of dead instances. Each phase walks its own snapshot of pointers, so handlers may
 * create or destroy instances while it runs; destruction only clears a flag until the sweep. A
 * change of screen is likewise only noted and carried out by finish_frame, which callers run after
 * run_frame. start must come before either, because it sets the layout that drawing reads.
 */
#include "runtime/world.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace rp {

// The three tables are held by reference and must outlive the world; instances also keep pointers
// to their types.
World::World(const TypeRegistry& types, const SpriteTable& sprites, const LayoutSet& layouts)
    : types_(types), sprites_(sprites), layouts_(layouts) {}

void World::start(const std::string& screen) {
  frame_ = 0;
  enter_screen(screen);
}

// The order of handlers within one frame. Everything else follows from it.
void World::run_frame(const FrameInput& input) {
  // Counting up before anything else makes the first run frame 1, which leaves 0 free to mean an
  // unset timer.
  ++frame_;
  // These two flags last one frame, while held carries over until a release or a cancel.
  pointer_.went_down = false;
  pointer_.released = false;
  deliver_async(input);
  run_timers();
  run_pointer(input.pointer);
  run_taps(input.taps);
  run_steps();
  run_end_steps();
  draw();
  sweep_dead();
}

void World::finish_frame() {
  if (!pending_screen_) return;
  // The name is copied and the request cleared before entering, since creation handlers may call
  // goto_screen; such a request then waits for the next finish_frame.
  const std::string next = *pending_screen_;
  pending_screen_.reset();
  enter_screen(next);
}

// Frees every instance of the old screen, without leave handlers, so pointers to them dangle
// afterwards. The name is checked before anything changes, so a throw leaves the current screen
// intact.
void World::enter_screen(const std::string& screen) {
  const auto it = layouts_.find(screen);
  if (it == layouts_.end()) throw std::runtime_error("no screen named " + screen);
  instances_.clear();
  hovered_.clear();
  // A new entry number makes the old backdrop stale, even when the same screen is entered again.
  ++entries_;
  screen_ = screen;
  layout_ = &it->second;
  view_y_ = layout_->view_y;
  for (const Placement& p : layout_->placements) create(p.type, p.x, p.y, p.depth, p.image);
  // A creation handler may already have destroyed instances.
  sweep_dead();
}

// Returns null for an unknown type. The returned instance may already be dead if its own creation
// handler destroyed it.
Instance* World::create(const std::string& type_name, double x, double y,
                        std::optional<double> depth, std::optional<std::string> image) {
  const ObjectType* type = types_.find(type_name);
  if (type == nullptr) return nullptr;
  auto instance = std::make_unique<Instance>();
  instance->id = next_id_++;
  instance->type = type;
  instance->x = x;
  instance->y = y;
  instance->depth = depth.value_or(type->depth);
  const std::string& image_name = image ? *image : type->image;
  instance->image = image_name.empty() ? -1 : sprites_.find(image_name);
  Instance* raw = instance.get();
  // Stored before on_create runs, so the handler finds the instance in queries such as count. The
  // raw pointer survives growth of the vector, which moves only the owning pointers.
  instances_.push_back(std::move(instance));
  if (type->on_create) type->on_create(*raw);
  return raw;
}

// The memory stays until sweep_dead, so snapshots and callers further up can still read the alive
// flag.
void World::destroy(Instance& instance) { instance.alive = false; }

void World::destroy_all(const std::string& type) {
  for (auto& instance : instances_) {
    if (instance->alive && instance->type->name == type) instance->alive = false;
  }
}

void World::set_timer(Instance& instance, int slot, int frames) {
  // Refusing slots without a handler lets run_timers call the handler unchecked; calling an empty
  // std::function would throw.
  if (slot < 0 || slot >= kTimerSlots || !instance.type->on_timer[slot]) return;
  // Set in frame 10 with 5 frames, the timer runs in frame 15. Zero or less cancels it.
  instance.timer_due[slot] = frames >= 1 ? frame_ + frames : 0;
}

bool World::set_image(Instance& instance, const std::string& image) {
  const int id = sprites_.find(image);
  if (id < 0) return false;
  instance.image = id;
  return true;
}

void World::goto_screen(const std::string& screen) {
  if (observer_ != nullptr) observer_->on_goto(screen);
  // The last valid request in a frame wins. Unknown names reach the observer but are dropped here,
  // since enter_screen would throw on them.
  if (layouts_.count(screen) != 0) pending_screen_ = screen;
}

void World::end_app() {
  if (observer_ != nullptr) observer_->on_end();
  ended_ = true;
}

void World::set_fps(double fps) {
  if (observer_ != nullptr) observer_->on_set_fps(fps);
  if (fps > 0) fps_ = fps;
}

// Copies the pointers because a handler that creates an instance may reallocate instances_. New
// instances wait for the next snapshot, and callers test alive again because an earlier handler
// may have destroyed a later entry.
std::vector<Instance*> World::live_snapshot() const {
  std::vector<Instance*> out;
  out.reserve(instances_.size());
  for (const auto& instance : instances_) {
    if (instance->alive) out.push_back(instance.get());
  }
  return out;
}

std::vector<Instance*> World::pointer_snapshot() const {
  std::vector<Instance*> out = live_snapshot();
  double modal_depth = 0;
  bool modal = false;
  for (const Instance* instance : out) {
    if (!instance->type->modal) continue;
    // The topmost modal sets the limit: with modals at depths -10 and -20 the limit is -20, so an
    // instance at -15 is cut off while those at -20 and -25 stay.
    modal_depth = modal ? std::min(modal_depth, instance->depth) : instance->depth;
    modal = true;
  }
  if (modal) std::erase_if(out, [&](const Instance* i) { return i->depth > modal_depth; });
  return out;
}

void World::deliver_async(const FrameInput& input) {
  for (const HttpReply& reply : input.http_replies) {
    // A fresh snapshot for each reply lets an instance created by one reply's handler hear the
    // next.
    for (Instance* instance : live_snapshot()) {
      if (instance->alive && instance->type->on_http_reply)
        instance->type->on_http_reply(*instance, reply);
    }
  }
  if (input.dialog_closed) {
    for (Instance* instance : live_snapshot()) {
      if (instance->alive && instance->type->on_dialog_closed)
        instance->type->on_dialog_closed(*instance);
    }
  }
  for (const AdRecord& record : input.ad_records) {
    for (Instance* instance : live_snapshot()) {
      if (instance->alive && instance->type->on_ad_event)
        instance->type->on_ad_event(*instance, record);
    }
  }
}

void World::run_timers() {
  for (Instance* instance : live_snapshot()) {
    for (int slot = 0; slot < kTimerSlots; ++slot) {
      if (!instance->alive || instance->timer_due[slot] != frame_) continue;
      // Cleared before the call so that the handler can set the same slot again; the shortest new
      // delay falls due in the next frame.
      instance->timer_due[slot] = 0;
      instance->type->on_timer[slot](*instance);
    }
  }
}

void World::run_pointer(const std::vector<PointerEvent>& events) {
  // The view may have scrolled or the screen changed under a still pointer.
  if (pointer_placed_) update_hover();
  for (const PointerEvent& event : events) apply_pointer_event(event);
  // went_down covers a press and release that both arrive within one frame.
  if (pointer_.held || pointer_.went_down) {
    for (Instance* instance : pointer_snapshot()) {
      if (instance->alive && instance->type->on_held_anywhere)
        instance->type->on_held_anywhere(*instance);
    }
  }
}

void World::apply_pointer_event(const PointerEvent& event) {
  // A cancel ends the hold without any release handler and leaves the position as it was.
  if (event.kind == PointerEvent::Kind::kCancel) {
    pointer_.held = false;
    return;
  }
  pointer_.x = event.x;
  pointer_.y = event.y;
  pointer_placed_ = true;
  update_hover();
  // A second down while held, or an up without a hold, only moves the pointer and updates hover.
  const bool press = event.kind == PointerEvent::Kind::kDown && !pointer_.held;
  const bool release = event.kind == PointerEvent::Kind::kUp && pointer_.held;
  if (!press && !release) return;
  if (press) {
    pointer_.held = true;
    pointer_.went_down = true;
  } else {
    pointer_.held = false;
    pointer_.released = true;
  }
  // Fixed before the handlers run, so one that scrolls the view does not change the point the
  // others are tested against.
  const double px = pointer_x();
  const double py = pointer_y();
  // Overlapping instances all get the event, in creation order, not just the one on top.
  for (Instance* instance : pointer_snapshot()) {
    if (!instance->alive || !bbox(*instance).contains(px, py)) continue;
    const Handler& handler = press ? instance->type->on_press : instance->type->on_release;
    if (handler) handler(*instance);
  }
  if (press) {
    // Taken anew, so a modal opened by a press handler already shields what lies under it from
    // on_any_press.
    for (Instance* instance : pointer_snapshot()) {
      if (instance->alive && instance->type->on_any_press) instance->type->on_any_press(*instance);
    }
  }
}

void World::run_taps(const std::vector<std::string>& types) {
  for (const std::string& type : types) {
    for (Instance* instance : live_snapshot()) {
      if (!instance->alive || instance->type->name != type) continue;
      if (instance->type->on_press) instance->type->on_press(*instance);
      if (instance->alive && instance->type->on_release) instance->type->on_release(*instance);
      // Only the first live instance of the type is tapped, even if it has no handlers. Modal
      // instances do not block this, and the pointer state is untouched.
      break;
    }
  }
}

// Compares ids with the last pass, then runs leaves before enters. An instance cut off by a modal
// drops out of hovered_ without on_leave, so it gets on_enter again if the pointer is over it once
// the modal is gone.
void World::update_hover() {
  const double px = pointer_x();
  const double py = pointer_y();
  std::vector<int> now;
  std::vector<Instance*> entered;
  std::vector<Instance*> left;
  for (Instance* instance : pointer_snapshot()) {
    const bool inside = bbox(*instance).contains(px, py);
    const bool was = std::find(hovered_.begin(), hovered_.end(), instance->id) != hovered_.end();
    if (inside) now.push_back(instance->id);
    if (inside && !was) entered.push_back(instance);
    if (!inside && was) left.push_back(instance);
  }
  hovered_ = std::move(now);
  for (Instance* instance : left) {
    if (instance->alive && instance->type->on_leave) instance->type->on_leave(*instance);
  }
  for (Instance* instance : entered) {
    if (instance->alive && instance->type->on_enter) instance->type->on_enter(*instance);
  }
}

void World::run_steps() {
  for (Instance* instance : live_snapshot()) {
    if (instance->alive && instance->type->on_step) instance->type->on_step(*instance);
  }
}

void World::run_end_steps() {
  for (Instance* instance : live_snapshot()) {
    if (instance->alive && instance->type->on_end_step) instance->type->on_end_step(*instance);
  }
}

namespace {

// Larger depth first, so that the smallest depth ends up on top; equal depths
// keep their creation order.
template <typename T>
std::vector<T*> sorted_for_drawing(std::vector<T*> order) {
  std::stable_sort(order.begin(), order.end(),
                   [](const Instance* a, const Instance* b) { return a->depth > b->depth; });
  return order;
}

}  // namespace

std::vector<const Instance*> World::drawing_order() const {
  std::vector<const Instance*> order;
  order.reserve(instances_.size());
  for (const auto& instance : instances_) {
    if (instance->alive) order.push_back(instance.get());
  }
  return sorted_for_drawing(std::move(order));
}

std::vector<Instance*> World::drawing_order() { return sorted_for_drawing(live_snapshot()); }

bool World::steady(const Instance& instance) {
  // An instance with neither image nor draw handler shows nothing, so it need not end the steady
  // run.
  return instance.type->steady_look || (instance.image < 0 && !instance.type->on_draw);
}

void World::draw_instance(Instance& instance) {
  // The order was taken before drawing began, and an earlier draw handler may have destroyed this
  // one.
  if (!instance.alive) return;
  if (instance.type->on_draw) {
    instance.type->on_draw(instance);
  } else {
    draw_self(instance);
  }
}

// Draws in depth order. The steady instances at the start of the order come
// from the backdrop, which is drawn anew only when one of them changed; the
// pixels are the same as drawing everything.
void World::draw() {
  const std::vector<Instance*> order = drawing_order();
  // Only the leading run counts: for steady, steady, moving, steady it is 2, because the last must
  // be drawn over the moving one.
  std::size_t steady_count = 0;
  while (steady_count < order.size() && steady(*order[steady_count])) ++steady_count;
  std::size_t live_from = 0;
  if (renderer_ != nullptr && backdrops_ && steady_count > 0) {
    std::vector<SteadyLook> looks;
    looks.reserve(steady_count);
    for (std::size_t i = 0; i < steady_count; ++i) {
      const Instance& in = *order[i];
      looks.push_back({in.id, in.x, in.y, in.image, in.alpha, in.xscale, in.yscale});
    }
    // The view offset is no part of the comparison, as the backdrop is in content coordinates;
    // scrolling alone does not redraw it.
    const bool current = backdrop_entry_ == entries_ && looks == backdrop_looks_;
    const int height = static_cast<int>(std::ceil(layout_->height));
    // If a new backdrop cannot be begun, live_from stays 0 and everything is drawn directly.
    if (current || renderer_->begin_backdrop(height, layout_->background)) {
      into_backdrop_ = !current;
      // With a current backdrop the draw handlers still run, but their drawing calls return early.
      dry_ = current;
      for (std::size_t i = 0; i < steady_count; ++i) draw_instance(*order[i]);
      into_backdrop_ = false;
      dry_ = false;
      if (!current) {
        renderer_->end_backdrop();
        backdrop_looks_ = std::move(looks);
        backdrop_entry_ = entries_;
      }
      renderer_->draw_backdrop(view_y_);
      live_from = steady_count;
    }
  }
  for (std::size_t i = live_from; i < order.size(); ++i) draw_instance(*order[i]);
}

void World::sweep_dead() {
  // Frees the instances, so it must not run while a snapshot is being walked.
  std::erase_if(instances_, [](const std::unique_ptr<Instance>& i) { return !i->alive; });
}

Box World::bbox(const Instance& instance) const {
  // An empty box contains no point, so instances without an image are never pressed or hovered.
  if (instance.image < 0) return {};
  const SpriteInfo& s = sprites_.at(instance.image);
  double left = instance.x - s.origin_x * instance.xscale;
  double right = left + s.width * instance.xscale;
  double top = instance.y - s.origin_y * instance.yscale;
  double bottom = top + s.height * instance.yscale;
  // A negative scale mirrors the box: x 100, origin 20, width 50 and scale -1 give left 120 and
  // right 70, swapped to 70 and 120.
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  return {left, top, right, bottom};
}

int World::count(const std::string& type) const {
  int n = 0;
  for (const auto& instance : instances_) n += instance->alive && instance->type->name == type;
  return n;
}

void World::draw_self(const Instance& instance) {
  if (instance.image >= 0) {
    draw_sprite(instance.image, instance.x, instance.y, instance.xscale, instance.yscale,
                instance.alpha);
  }
}

void World::draw_sprite(int sprite, double x, double y, double xscale, double yscale,
                        double alpha) {
  if (renderer_ == nullptr || dry_ || sprite < 0 || sprite >= sprites_.size()) return;
  const SpriteInfo& s = sprites_.at(sprite);
  if (s.file.empty() || alpha <= 0) return;
  const double w = s.width * xscale;
  const double h = s.height * yscale;
  const double left = x - s.origin_x * xscale;
  // The view offset is left out inside the backdrop, since draw_backdrop is given it later.
  const double top = y - s.origin_y * yscale - (into_backdrop_ ? 0 : view_y_);
  const double bottom_edge = into_backdrop_ ? layout_->height : view_height();
  if (top > bottom_edge || top + h < 0) return;  // outside what is drawn
  renderer_->draw_sprite(sprite, left, top, w, h, std::min(alpha, 1.0));
}

void World::draw_text(double x, double y, std::string_view text) {
  if (renderer_ == nullptr || dry_) return;
  const double top = y - (into_backdrop_ ? 0 : view_y_);
  const double bottom_edge = into_backdrop_ ? layout_->height : view_height();
  // The text's height is not known here, so text starting up to 200 above the top edge is still
  // passed on.
  if (top > bottom_edge || top < -200) return;  // outside what is drawn
  renderer_->draw_text(text, x, top, text_style_);
}

void World::fill_rect(double x, double y, double w, double h, std::uint32_t rgb, double alpha) {
  if (renderer_ == nullptr || dry_ || alpha <= 0 || w <= 0 || h <= 0) return;
  const double top = y - (into_backdrop_ ? 0 : view_y_);
  const double bottom_edge = into_backdrop_ ? layout_->height : view_height();
  // With the view at 300, a rectangle at y 250 and 40 high spans -50 to -10 and is skipped.
  if (top > bottom_edge || top + h < 0) return;  // outside what is drawn
  renderer_->fill_rect(x, top, w, h, rgb, std::min(alpha, 1.0));
}

}  // namespace rp
