/*
 * Gives the runtime tests a small World over hand-made types, sprites and layouts, with handlers
 * that record their calls in a journal. A test adds types with noisy, places them with screen,
 * calls world.start, then calls frame once for each frame and reads the journal through only.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/world.h"

namespace rp::test {

// A world with a 100x100 sprite "box" (origin at its top-left) and a journal
// that fixture handlers write to.
class WorldFixture : public ::testing::Test {
 protected:
  WorldFixture() {
    sprites.add({.name = "box", .file = "box.svg", .width = 100, .height = 100});
    sprites.add({.name = "other", .file = "other.svg", .width = 100, .height = 100});
  }

  // A type whose every handler notes "<name>.<handler>" in the journal.
  ObjectType& noisy(const std::string& name, const std::string& image = "box") {
    ObjectType type{.name = name, .image = image};
    auto note = [this, name](const char* what) {
      // Captures by value, since the locals of noisy are gone when the handler runs; `what` points
      // to a string literal, which lasts.
      return [this, name, what](Instance&) { journal.push_back(name + "." + what); };
    };
    type.on_step = note("step");
    type.on_draw = note("draw");
    type.on_press = note("press");
    type.on_release = note("release");
    type.on_enter = note("enter");
    type.on_leave = note("leave");
    type.on_any_press = note("any_press");
    type.on_held_anywhere = note("held");
    type.on_timer[0] = note("timer0");
    // Returns the registered type and not the local one, so a test can still change its handlers.
    return *types.add(std::move(type));
  }

  void screen(const std::string& name, std::vector<Placement> placements, double height = 1280) {
    layouts[name] =
        ScreenLayout{.name = name, .height = height, .placements = std::move(placements)};
  }

  void frame(std::vector<PointerEvent> events = {}) {
    FrameInput input;
    input.pointer = std::move(events);
    world.run_frame(input);
    world.finish_frame();
  }

  static PointerEvent down(double x, double y) { return {PointerEvent::Kind::kDown, x, y}; }
  static PointerEvent up(double x, double y) { return {PointerEvent::Kind::kUp, x, y}; }
  static PointerEvent move(double x, double y) { return {PointerEvent::Kind::kMove, x, y}; }

  // Journal entries that contain `part`, in order.
  std::vector<std::string> only(const std::string& part) const {
    std::vector<std::string> out;
    for (const auto& e : journal) {
      // A plain substring test: ".press" finds low.press but not low.any_press, where the dot
      // stands before "any".
      if (e.find(part) != std::string::npos) out.push_back(e);
    }
    return out;
  }

  TypeRegistry types;
  SpriteTable sprites;
  LayoutSet layouts;
  // Takes the three tables above, so it must be declared after them; they are still empty here and
  // are filled later.
  World world{types, sprites, layouts};
  std::vector<std::string> journal;
};

}  // namespace rp::test
