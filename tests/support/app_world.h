#pragma once

#include <memory>
#include <string>
#include <vector>

#include "context/handler_context.h"
#include "data/font_table.h"
#include "null_services.h"
#include "playback/readout.h"
#include "ports/null_device.h"
#include "ports/null_mixer.h"
#include "practice/practice.h"
#include "practice/sheet_layout.h"
#include "runtime/world.h"

namespace rp::test {

// Keeps every debug log line, so that a test can check what the app wrote.
class KeptLog final : public DebugLog {
 public:
  void line(const std::string& text) override { lines.push_back(text); }
  std::vector<std::string> lines;
};

// The app's real object types, data and layouts on null backends, so that a
// benchmark measures the frame logic (and, with a renderer, the drawing).
class AppWorld {
 public:
  AppWorld();
  World& world() { return *world_; }
  const SpriteTable& sprites() const { return sprites_; }
  const FontTable& fonts() const { return fonts_; }
  const std::string& data_dir() const { return data_dir_; }
  const SoundList& sounds() const { return sounds_; }
  const Catalogue& catalogue() const { return catalogue_; }
  const TypeRegistry& types() const { return types_; }
  KeptLog& log() { return log_; }
  // Adds a screen "fixture" of `count` pad-sized instances with images.
  void add_fixture_screen(int count);
  // Adds a copy of `screen` named `name` without the instances of `type`.
  void add_screen_without(const std::string& screen, const std::string& type,
                          const std::string& name);
  // The handlers' mixer from now on (the null one to begin with).
  void use_mixer(Mixer& mixer) { context_->services.mixer = &mixer; }
  [[nodiscard]] const RhythmSheets& rhythm_sheets() const { return rhythm_sheets_; }
  [[nodiscard]] const SharedState& state() const { return state_; }
  [[nodiscard]] const Readout& readout() const { return readout_; }

 private:
  std::string data_dir_;
  FontTable fonts_;
  SpriteTable sprites_;
  SoundList sounds_;
  Catalogue catalogue_;
  std::vector<LinkRow> links_;
  AppSettings settings_;
  RhythmSheets rhythm_sheets_;
  TypeRegistry types_;
  LayoutSet layouts_;
  SharedState state_;
  Readout readout_;
  Practice practice_;
  SheetLayout practice_sheet_;
  NullMixer mixer_;
  NullHttpClient http_;
  NullSettingsStore store_;
  FixedClock clock_;
  NullDialog dialog_;
  NullDevice device_;
  KeptLog log_;
  NullAdService ads_;
  std::unique_ptr<World> world_;
  std::unique_ptr<HandlerContext> context_;
};

}  // namespace rp::test
