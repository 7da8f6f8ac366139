/*
 * Fills in a type's handlers so that its image follows the pointer. They hold a reference to the
 * world, which must outlive them, and their own copies of the image names.
 */
#include "context/highlight.h"

namespace rp {

void add_highlight(ObjectType& type, World& world, const std::string& normal,
                   const std::string& lit, Handler action) {
  type.on_enter = [&world, lit](Instance& self) { world.set_image(self, lit); };
  type.on_press = [&world, lit](Instance& self) { world.set_image(self, lit); };
  type.on_leave = [&world, normal](Instance& self) { world.set_image(self, normal); };
  type.on_step = [&world, normal](Instance& self) {
    if (!world.button_held_or_released()) world.set_image(self, normal);
  };
  type.on_release = std::move(action);
}

}  // namespace rp
