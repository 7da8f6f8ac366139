// data/screens/NAME.json, against the app's real object types, images and
// catalogue.
#include "data/layout_loader.h"
#include "fuzz_target.h"
#include "rejection.h"
#include "scratch_dir.h"
#include "the_app.h"

namespace rp::fuzz {

int layouts_one_input(const std::uint8_t* data, std::size_t size) {
  const test::AppWorld& app = the_app();
  // The loader is given the layouts folder and the screen name "fuzzed", so the input must lie at
  // screens/fuzzed.json below that folder to be read at all.
  write_scratch_file("layouts/screens/fuzzed.json", as_text(data, size));
  accept_or_reject([&] {
    const LayoutSet set = load_layouts(scratch_dir() / "layouts", {"fuzzed"}, app.types(),
                                       app.sprites(), app.catalogue());
    expect(set.size() == 1 && set.count("fuzzed") == 1, "not the one screen asked for");
    const ScreenLayout& layout = set.at("fuzzed");
    expect(layout.height >= 1 && layout.height <= 100000, "accepted a height out of range");
    expect(layout.view_height >= 1 && layout.view_height <= 100000,
           "accepted a view height out of range");
    for (const Placement& p : layout.placements) {
      // A type lookup reports a miss with a null pointer, while the sprite lookup on the next line
      // reports it with a negative index; 0 is a real sprite.
      expect(app.types().find(p.type) != nullptr, "placed an unknown type " + p.type);
      // The image is optional, and a placement without one passes.
      if (p.image) expect(app.sprites().find(*p.image) >= 0, "placed an unknown image " + *p.image);
    }
  });
  return 0;
}

}  // namespace rp::fuzz
