/*
 * Builds the app once, on the first get(), and keeps it for the life of the process. Loading
 * follows the dependencies: fonts before sprites, sounds before the catalogue, and the world
 * before the Game that refers to it.
 */
#include "app_fixture.h"

#include <filesystem>

#include "app/object_types.h"
#include "data/layout_loader.h"
#include "data/sprite_loader.h"

namespace rp::fuzz {

AppFixture& AppFixture::get() {
  static AppFixture fixture;
  return fixture;
}

AppFixture::AppFixture() {
  const std::filesystem::path dir = RP_SOURCE_DATA_DIR;
  fonts_ = load_fonts(dir / "fonts.json");
  sprites_ = load_sprites(dir, fonts_);
  sounds_ = SoundList::load(dir / "sounds.json");
  catalogue_ = Catalogue::load(dir / "catalogue.json", sounds_);
  links_ = load_link_table(dir / "links.json");
  settings_ = load_app_settings(dir / "settings.json", std::nullopt, std::nullopt);
  world_ = std::make_unique<World>(types_, sprites_, layouts_);
  game_ = std::make_unique<Game>(
      Game{*world_, state_,
           Services{&mixer_, &http_, &store_, &clock_, &dialog_, &device_, &log_, &ads_}, settings_,
           catalogue_, sounds_, links_});
  // Comes last because it needs the finished Game; types_ is still empty when the world is built.
  register_all_types(types_, *game_);
}

}  // namespace rp::fuzz
