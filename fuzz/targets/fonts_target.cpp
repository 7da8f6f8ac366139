// data/fonts.json: the named text styles.
#include "data/sprite_loader.h"
#include "fuzz_target.h"
#include "rejection.h"
#include "scratch_dir.h"

namespace rp::fuzz {

int fonts_one_input(const std::uint8_t* data, std::size_t size) {
  const auto file = write_scratch_file("fonts.json", as_text(data, size));
  accept_or_reject([&] {
    // The checks below run only on a table that was returned, since a throw from load_fonts leaves
    // the lambda at once.
    const FontTable fonts = load_fonts(file);
    for (const char* needed : {"label", "caption", "ui", "arabic", "message"}) {
      expect(fonts.count(needed) == 1, std::string("accepted without font ") + needed);
    }
    for (const auto& [name, font_spec] : fonts) {
      expect(!font_spec.family.empty(), "accepted an empty family for " + name);
      // Both ends belong to the range: 4 and 400 pass, 3 and 401 fail.
      expect(font_spec.size >= 4 && font_spec.size <= 400,
             "accepted a size out of range for " + name);
    }
  });
  return 0;
}

}  // namespace rp::fuzz
