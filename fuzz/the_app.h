#pragma once

#include "app_world.h"

namespace rp::fuzz {

// The app's real data files and object types on null backends, built once a
// process: what the loaders of one file check their entries against.
test::AppWorld& the_app();

}  // namespace rp::fuzz
