// data/sprites.json, against the app's real font table. The scratch data
// folder holds a few image files, so that entries naming them can pass.
#include <filesystem>

#include "data/sprite_loader.h"
#include "fuzz_target.h"
#include "rejection.h"
#include "scratch_dir.h"
#include "the_app.h"

namespace rp::fuzz {

namespace {

// The image files are written once a process, when the static is first set up; later inputs
// replace only the sprites.json beside them.
const std::filesystem::path& sprite_data_dir() {
  static const std::filesystem::path dir = [] {
    for (const char* image : {"images/pad_face.svg", "images/pad_glyph.svg", "images/a.png"}) {
      write_scratch_file(std::filesystem::path("sprites") / image, "<svg></svg>");
    }
    return scratch_dir() / "sprites";
  }();
  return dir;
}

}  // namespace

int sprites_one_input(const std::uint8_t* data, std::size_t size) {
  const auto& fonts = the_app().fonts();
  // This call has to come before load_sprites, or an entry naming one of the images would find no
  // file.
  const auto& dir = sprite_data_dir();
  write_scratch_file("sprites/sprites.json", as_text(data, size));
  accept_or_reject([&] {
    const SpriteTable table = load_sprites(dir, fonts);
    for (int id = 0; id < table.size(); ++id) {
      const SpriteInfo& info = table.at(id);
      // Of two sprites with the same name, find can return only one id, so the other fails: names
      // must be unique.
      expect(table.find(info.name) == id, "sprite " + info.name + " not found by its name");
      expect(info.width >= 1 && info.width <= 4096 && info.height >= 1 && info.height <= 4096,
             "accepted a size out of range for " + info.name);
      // A sprite may name no file. The test also guards front() below, which needs a non-empty
      // string.
      if (!info.file.empty()) {
        // Two dots are refused anywhere in the path, so "a..b.png" fails as well as "../a.png".
        expect(info.file.find("..") == std::string::npos && info.file.front() != '/',
               "accepted a file outside the data folder: " + info.file);
        expect(std::filesystem::is_regular_file(dir / info.file),
               "accepted a missing file: " + info.file);
      }
      for (const SpriteCaption& caption : info.captions) {
        expect(fonts.count(caption.font) == 1, "accepted an unknown font " + caption.font);
        expect(caption.align == "left" || caption.align == "center" || caption.align == "right",
               "accepted the alignment " + caption.align);
        // A colour is 24 bits, two hex digits for each of its three parts, so no bit above them
        // may be set.
        expect(caption.colour <= 0xffffff, "accepted a colour past #ffffff");
      }
    }
  });
  return 0;
}

}  // namespace rp::fuzz
