#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/game.h"
#include "data/font_table.h"
#include "platform/null/null_services.h"
#include "platform/openal/null_mixer.h"
#include "runtime/screen_layout.h"
#include "runtime/sprite_table.h"
#include "runtime/type_registry.h"
#include "runtime/world.h"

namespace rp::fuzz {

// Keeps every debug log line, so a target can check what the app wrote.
class KeptLog final : public DebugLog {
 public:
  void line(const std::string& text) override { lines.push_back(text); }
  std::vector<std::string> lines;
};

// The app's real data files and object types on null backends, built once a
// process: what the loaders of one file check their entries against.
class AppFixture {
 public:
  static AppFixture& get();

  [[nodiscard]] const FontTable& fonts() const { return fonts_; }
  [[nodiscard]] const SpriteTable& sprites() const { return sprites_; }
  [[nodiscard]] const SoundList& sounds() const { return sounds_; }
  [[nodiscard]] const Catalogue& catalogue() const { return catalogue_; }
  [[nodiscard]] const TypeRegistry& types() const { return types_; }
  KeptLog& log() { return log_; }

 private:
  AppFixture();

  FontTable fonts_;
  SpriteTable sprites_;
  SoundList sounds_;
  Catalogue catalogue_;
  std::vector<LinkRow> links_;
  AppSettings settings_;
  TypeRegistry types_;
  LayoutSet layouts_;
  SharedState state_;
  NullMixer mixer_;
  NullHttpClient http_;
  NullSettingsStore store_;
  FixedClock clock_;
  NullDialog dialog_;
  NullDevice device_;
  KeptLog log_;
  NullAdService ads_;
  std::unique_ptr<World> world_;
  std::unique_ptr<Game> game_;
};

}  // namespace rp::fuzz
