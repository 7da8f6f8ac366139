/*
 * Builds a world from the real data files with null services behind it, and lets a test add
 * screens made for it. The constructor loads the data, joins world and handler context, registers
 * the types and finally loads the layouts; the two add functions then put further entries into the
 * same layout set.
 */
#include "app_world.h"

#include "app/object_types.h"
#include "context/screens.h"
#include "data/layout_loader.h"
#include "data/sprite_loader.h"

namespace rp::test {

// The order follows what each loader takes in: sprites need the fonts, and the catalogue and
// rhythm sheets need the sounds.
AppWorld::AppWorld() : data_dir_(RP_SOURCE_DATA_DIR) {
  const std::filesystem::path dir = data_dir_;
  fonts_ = load_fonts(dir / "fonts.json");
  sprites_ = load_sprites(dir, fonts_);
  sounds_ = SoundList::load(dir / "sounds.json");
  catalogue_ = Catalogue::load(dir / "catalogue.json", sounds_);
  links_ = load_link_table(dir / "links.json");
  settings_ = load_app_settings(dir / "settings.json", std::nullopt, std::nullopt);
  rhythm_sheets_ = RhythmSheets::load(dir / "rhythms.json", sounds_);
  practice_sheet_ = SheetLayout::load(dir / "practice_sheet.json");
  // The type and layout tables are still empty here and get filled below, because registering the
  // types needs the context and the context needs the world.
  world_ = std::make_unique<World>(types_, sprites_, layouts_);
  // The services are pointers to members of this object, so it has to stay where it was built.
  context_ = std::make_unique<HandlerContext>(HandlerContext{.world = *world_,
                                                             .state = state_,
                                                             .services = {.mixer = &mixer_,
                                                                          .http = &http_,
                                                                          .settings = &store_,
                                                                          .clock = &clock_,
                                                                          .dialog = &dialog_,
                                                                          .device = &device_,
                                                                          .log = &log_,
                                                                          .ads = &ads_},
                                                             .settings = settings_,
                                                             .catalogue = catalogue_,
                                                             .sounds = sounds_,
                                                             .links = links_,
                                                             .rhythm_sheets = &rhythm_sheets_});
  register_all_types(types_, *context_, readout_, practice_, practice_sheet_);
  // Comes last because it takes the registered types, the sprites and the catalogue.
  layouts_ = load_layouts(dir, all_screens(), types_, sprites_, catalogue_);
}

void AppWorld::add_fixture_screen(int count) {
  ScreenLayout layout{.name = "fixture", .height = 4000};
  for (int i = 0; i < count; ++i) {
    // Five columns to a row, by integer division: instance 7 lands in column 2 of row 1, at x =
    // 360 and y = 80.
    const double x = 84 + (i % 5) * 138;
    const double y = 60 + (i / 5) * 20;  // overlapping rows, all inside the view
    layout.placements.push_back({"decoration", x, y, 10.0, std::string("pad_face")});
  }
  // A second call replaces the earlier fixture screen instead of adding to it.
  layouts_["fixture"] = std::move(layout);
}

void AppWorld::add_screen_without(const std::string& screen, const std::string& type,
                                  const std::string& name) {
  // Works on a copy, so the source screen keeps its instances unless `name` is the same as
  // `screen`. A type that is not placed there leaves a plain copy.
  ScreenLayout layout = layouts_.at(screen);
  // The name inside the layout is changed along with the key it is stored under, so the two stay
  // equal.
  layout.name = name;
  std::erase_if(layout.placements, [&](const Placement& p) { return p.type == type; });
  layouts_[name] = std::move(layout);
}

}  // namespace rp::test
