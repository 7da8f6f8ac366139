/*
 * Holds the one app world that its callers share, built on the first call.
 */
#include "the_app.h"

namespace rp::fuzz {

test::AppWorld& the_app() {
  static test::AppWorld app;
  return app;
}

}  // namespace rp::fuzz
