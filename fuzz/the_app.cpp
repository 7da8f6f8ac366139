#include "the_app.h"

namespace rp::fuzz {

testing::AppWorld& the_app() {
  static testing::AppWorld app;
  return app;
}

}  // namespace rp::fuzz
