#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "app/options.h"
#include "app/platform_bundle.h"
#include "app/trace/call_log.h"
#include "app/trace/tracing_services.h"
#include "app/trace_writer.h"
#include "context/handler_context.h"
#include "context/shared_state.h"
#include "data/app_settings.h"
#include "data/catalogue.h"
#include "data/font_table.h"
#include "data/layout_loader.h"
#include "data/link_table.h"
#include "data/rhythm_sheets.h"
#include "overlays/local_ads/load_behaviour.h"
#include "playback/readout.h"
#include "ports/clock.h"
#include "practice/practice.h"
#include "practice/sheet_layout.h"
#include "runtime/sprite_table.h"
#include "runtime/type_registry.h"
#include "runtime/world.h"

namespace rp {

// Everything read from the data folder, checked before anything starts.
struct AppData {
  FontTable fonts;
  SpriteTable sprites;
  SoundList sounds;
  Catalogue catalogue;
  std::vector<LinkRow> links;
  AppSettings settings;
  RhythmSheets rhythm_sheets;
  SheetLayout practice_sheet;
};

// The options of a run that need checking before the data is read: each
// composition (command line, page address) fills Options and asks here.
struct RunChoices {
  std::optional<LocalDate> today;
  LoadBehaviour ad_behaviour;
};
// The problem as one line ("--today: ..."), or nothing when the options hold.
std::optional<std::string> check_run_options(const Options& options, LoadBehaviour ad_default,
                                             RunChoices* choices);

// The recordings each screen's pads play, to decode when it is entered.
std::vector<int> sounds_of_screen(const LayoutSet& layouts, const Catalogue& catalogue,
                                  const std::string& screen);

// The app without any platform: its data, object types, screens, shared
// state and world. Made from the data folder; a fault is a DataError.
class AppCore {
 public:
  AppCore(const std::filesystem::path& data_dir, const Options& options,
          const AddressRules& rules = {});
  AppCore(const AppCore&) = delete;
  AppCore& operator=(const AppCore&) = delete;
  ~AppCore();

  [[nodiscard]] const AppData& data() const { return *data_; }
  [[nodiscard]] World& world() { return *world_; }
  [[nodiscard]] SharedState& state() { return state_; }
  // What the readout strip shows of the loop that plays.
  [[nodiscard]] const Readout& readout() const { return readout_; }
  [[nodiscard]] const Practice& practice() const { return practice_; }
  [[nodiscard]] const LayoutSet& layouts() const { return layouts_; }
  // What the readout knows of each recording; a platform with recordings of
  // the user's own amends it before the first frame.
  [[nodiscard]] RhythmSheets& rhythm_sheets() { return data_->rhythm_sheets; }

  // Points the handlers at the platform's backends, through recording
  // wrappers when `trace` is given, and makes the frame loop.
  FrameLoop& attach(PlatformBundle& platform, TraceWriter* trace, LoopSettings settings,
                    std::function<bool(const std::int16_t*, int)> audio_out = nullptr);
  // Frame 0 on the first screen (the launch screen, or `start_screen` with
  // the shared state at its launch values).
  void start(const std::string& start_screen);

 private:
  struct Tracing;
  std::unique_ptr<AppData> data_;
  TypeRegistry types_;
  LayoutSet layouts_;
  SharedState state_;
  Readout readout_;
  Practice practice_;
  std::optional<PracticeSettings> outside_practice_;  // --practice, practice=
  std::unique_ptr<World> world_;
  std::unique_ptr<HandlerContext> context_;
  std::unique_ptr<CallLog> calls_;
  std::unique_ptr<Tracing> tracing_;
  std::unique_ptr<FrameLoop> loop_;
};

}  // namespace rp
