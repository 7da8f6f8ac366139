/*
 * Builds the app from its data folder and joins it to a platform. The constructor loads the data,
 * then makes the world, handler context, object types and layouts, which depend on one another and
 * so come in a fixed order. attach() fills the services the handlers call, with or without tracing
 * wrappers, and builds the frame loop on them. start() runs through that loop, so it needs
 * attach() first.
 */
#include "app/app_core.h"

#include <algorithm>

#include "app/media_controls.h"
#include "app/object_types.h"
#include "app/strict_text.h"
#include "context/screens.h"
#include "data/data_error.h"
#include "data/sprite_loader.h"

namespace rp {

namespace {

// Order matters: sprites are read with the fonts, and the catalogue and rhythm sheets with the
// sound list, so those two come first.
AppData load_data(const std::filesystem::path& dir, const Options& o, const AddressRules& rules) {
  AppData data;
  data.fonts = load_fonts(dir / "fonts.json");
  data.sprites = load_sprites(dir, data.fonts);
  data.sounds = SoundList::load(dir / "sounds.json");
  data.catalogue = Catalogue::load(dir / "catalogue.json", data.sounds);
  data.links = load_link_table(dir / "links.json");
  data.rhythm_sheets = RhythmSheets::load(dir / "rhythms.json", data.sounds);
  data.practice_sheet = SheetLayout::load(dir / "practice_sheet.json");
  data.settings = load_app_settings(dir / "settings.json", o.maker_server, o.store, rules);
  // Links and images come from different files, so a row's type can be matched with a sprite only
  // once both are loaded; the first row without one ends the loading.
  for (const LinkRow& row : data.links) {
    if (data.sprites.find(row.type) < 0) {
      throw DataError((dir / "links.json").string(), row.type, "no image named " + row.type);
    }
  }
  return data;
}

}  // namespace

// Stops at the first fault, so after a returned problem `choices` may be only partly filled.
// Without --today its date stays as the caller set it.
std::optional<std::string> check_run_options(const Options& o, LoadBehaviour ad_default,
                                             RunChoices* choices) {
  const auto screens = all_screens();
  if (!o.start_screen.empty() &&
      std::find(screens.begin(), screens.end(), o.start_screen) == screens.end()) {
    return "--start-screen: no screen named \"" + o.start_screen + "\"";
  }
  if (o.today) {
    choices->today = parse_date(*o.today);
    if (!choices->today) return "--today: \"" + *o.today + "\" is not a date YYYY-MM-DD";
  }
  choices->ad_behaviour = ad_default;
  if (o.ads_mode) {
    const auto parsed = LoadBehaviour::parse(*o.ads_mode);
    if (!parsed) return "--ads: \"" + *o.ads_mode + "\" is not loaded, never or after:N";
    choices->ad_behaviour = *parsed;
  }
  return std::nullopt;
}

// A screen without a layout gives an empty list, and placements whose type is no pad are passed
// over. Repeats are kept: two placements of one pad type give its sound twice.
std::vector<int> sounds_of_screen(const LayoutSet& layouts, const Catalogue& catalogue,
                                  const std::string& screen) {
  std::vector<int> sounds;
  const auto it = layouts.find(screen);
  if (it == layouts.end()) return sounds;
  for (const Placement& p : it->second.placements) {
    if (const PadRow* row = catalogue.find(p.type)) sounds.push_back(row->sound);
  }
  return sounds;
}

// The wrappers that record every platform call for the trace.
struct AppCore::Tracing {
  // Each wrapper is bound to a dereferenced backend, so with tracing on none of these bundle
  // members may be null. The mixer comes separately because it is the practice player's, not the
  // bundle's own.
  Tracing(PlatformBundle& p, Mixer& handlers_mixer, CallLog& log)
      : mixer(handlers_mixer, log),
        http(*p.http, log),
        settings(*p.settings, log),
        dialog(*p.dialog, log),
        device(*p.device, log),
        debug_log(*p.log, log),
        ads(*p.ads, log),
        world(log) {}
  TracingMixer mixer;
  TracingHttpClient http;
  TracingSettingsStore settings;
  TracingDialog dialog;
  TracingDevice device;
  TracingDebugLog debug_log;
  TracingAdService ads;
  TracingWorldObserver world;
};

AppCore::AppCore(const std::filesystem::path& data_dir, const Options& options,
                 const AddressRules& rules)
    : data_(std::make_unique<AppData>(load_data(data_dir, options, rules))),
      outside_practice_(options.practice) {
  // The world is handed types_ and layouts_ while both are still empty: registering types needs
  // the context, the context needs the world, and the layouts are loaded with the registered
  // types.
  world_ = std::make_unique<World>(types_, data_->sprites, layouts_);
  context_ =
      std::make_unique<HandlerContext>(HandlerContext{.world = *world_,
                                                      .state = state_,
                                                      .settings = data_->settings,
                                                      .catalogue = data_->catalogue,
                                                      .sounds = data_->sounds,
                                                      .links = data_->links,
                                                      .rhythm_sheets = &data_->rhythm_sheets});
  register_all_types(types_, *context_, readout_, practice_, data_->practice_sheet);
  layouts_ = load_layouts(data_dir, all_screens(), types_, data_->sprites, data_->catalogue);
}

// Defined here because destroying tracing_ needs the complete Tracing type, which the header only
// declares.
AppCore::~AppCore() = default;

FrameLoop& AppCore::attach(PlatformBundle& platform, TraceWriter* trace, LoopSettings settings,
                           std::function<bool(const std::int16_t*, int)> audio_out) {
  calls_ = std::make_unique<CallLog>(trace != nullptr);
  Services& services = context_->services;
  // The practice player stands in front of the platform's mixer; with the
  // default settings it hands every call on as it came.
  Mixer& mixer = practice_.wrap(*platform.mixer, platform.loop_synth.get(), data_->sounds,
                                &data_->rhythm_sheets);
  practice_.begin(platform.practice_store.get(), outside_practice_);
  if (trace != nullptr) {
    tracing_ = std::make_unique<Tracing>(platform, mixer, *calls_);
    services = {.mixer = &tracing_->mixer,
                .http = &tracing_->http,
                .settings = &tracing_->settings,
                .clock = platform.clock.get(),
                .dialog = &tracing_->dialog,
                .device = &tracing_->device,
                .log = &tracing_->debug_log,
                .ads = &tracing_->ads};
    world_->set_observer(&tracing_->world);
  } else {
    services = {.mixer = &mixer,
                .http = platform.http.get(),
                .settings = platform.settings.get(),
                .clock = platform.clock.get(),
                .dialog = platform.dialog.get(),
                .device = platform.device.get(),
                .log = platform.log.get(),
                .ads = platform.ads.get()};
  }
  // Comes after the branch so that backend messages go through the tracing log when there is one.
  if (platform.backend_log) platform.backend_log->route_to(services.log);
  // Set after the branch too, because assigning the whole struct there resets the members it does
  // not name.
  services.recordings = platform.recordings.get();
  services.user_recordings = platform.user_recordings.get();
  context_->display_height = platform.display_height;
  world_->set_renderer(platform.renderer.get());
  // The lambdas keep `this` and look up layouts and the last pad when called, so the core must
  // outlive the loop's use of them.
  loop_ = std::make_unique<FrameLoop>(
      *world_, state_, readout_, practice_, platform, services, *calls_, trace,
      std::move(audio_out),
      [this](const std::string& screen) {
        return sounds_of_screen(layouts_, data_->catalogue, screen);
      },
      [this](MediaAction action) { return control_for(action, readout_.last_pad()); },
      std::move(settings));
  return *loop_;
}

void AppCore::start(const std::string& start_screen) {
  std::string first = kLaunchScreen;
  // Any named screen takes this path, even the launch screen itself.
  if (!start_screen.empty()) {
    first = start_screen;
    state_.music = 0.5;  // the launch values, without the launch steps
    state_.adverts = 2;
  }
  loop_->start(first);
}

}  // namespace rp
