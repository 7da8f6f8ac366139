/*
 * Takes the program from its command line to its exit status. Options are checked first, then the
 * data, object types, layouts and scripts are loaded, and only then is the platform made. Handlers
 * are registered against a Game whose services are still empty; these are filled in place once the
 * backends exist, directly or through recording wrappers when a trace is asked for. The frame loop
 * comes last and borrows nearly everything made before it, so those locals have to outlive it.
 */
#include "app/app_main.h"

#include <algorithm>
#include <iostream>
#include <memory>

#include "app/data_paths.h"
#include "app/frame_loop.h"
#include "app/game.h"
#include "app/input_script.h"
#include "app/object_types.h"
#include "app/options.h"
#include "app/platform_setup.h"
#include "app/screens.h"
#include "app/trace_writer.h"
#include "app/user_recordings.h"
#include "data/data_error.h"
#include "data/layout_loader.h"
#include "data/sprite_loader.h"
#include "platform/local_ads/load_behaviour.h"
#include "platform/openal/wav_recorder.h"
#include "platform/scripted/scripted_http_client.h"
#include "platform/sdl/user_folder.h"
#include "platform/trace/tracing_services.h"

namespace rp {

namespace {

// Everything read from the data folder, checked before anything starts.
struct AppData {
  FontTable fonts;
  SpriteTable sprites;
  SoundList sounds;
  Catalogue catalogue;
  std::vector<LinkRow> links;
  AppSettings settings;
  RhythmSheets rhythm_sheets;
};

// Fonts go before sprites and sounds before the catalogue and rhythm sheets, because the later
// loaders check their entries against the earlier tables.
AppData load_data(const std::filesystem::path& dir, const Options& o) {
  AppData data;
  data.fonts = load_fonts(dir / "fonts.json");
  data.sprites = load_sprites(dir, data.fonts);
  data.sounds = SoundList::load(dir / "sounds.json");
  data.catalogue = Catalogue::load(dir / "catalogue.json", data.sounds);
  data.links = load_link_table(dir / "links.json");
  data.rhythm_sheets = RhythmSheets::load(dir / "rhythms.json", data.sounds);
  data.settings = load_app_settings(dir / "settings.json", o.maker_server, o.store);
  for (const LinkRow& row : data.links) {
    // A link's type doubles as the name of its image, and a negative index means no sprite has
    // that name.
    if (data.sprites.find(row.type) < 0) {
      throw DataError((dir / "links.json").string(), row.type, "no image named " + row.type);
    }
  }
  return data;
}

// The recordings each screen's pads play, to decode when it is entered.
std::vector<int> sounds_of_screen(const LayoutSet& layouts, const Catalogue& catalogue,
                                  const std::string& screen) {
  std::vector<int> sounds;
  const auto it = layouts.find(screen);
  if (it == layouts.end()) return sounds;
  for (const Placement& p : it->second.placements) {
    // Only pads have a catalogue row; other placements add nothing. A recording shared by two pads
    // is listed twice.
    if (const PadRow* row = catalogue.find(p.type)) sounds.push_back(row->sound);
  }
  return sounds;
}

// The wrappers that record every platform call for the trace.
struct Tracing {
  // The wrappers are built on the platform's backends and the call log, so both must outlive this
  // object. The clock is not wrapped.
  explicit Tracing(PlatformBundle& p, CallLog& log)
      : mixer(*p.mixer, log),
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

// Accepts exactly ten characters. "2024-02-05" fills all five fields as 2024, '-', 2, '-', 5,
// while "2024-2-5" would fill them too but has eight characters and is refused. Whether the
// numbers make a date is left to valid().
std::optional<LocalDate> parse_date(const std::string& text) {
  LocalDate date;
  char dash1 = 0;
  char dash2 = 0;
  if (text.size() != 10 ||
      std::sscanf(text.c_str(), "%4d%c%2d%c%2d", &date.year, &dash1, &date.month, &dash2,
                  &date.day) != 5 ||
      dash1 != '-' || dash2 != '-' || !date.valid()) {
    return std::nullopt;
  }
  return date;
}

// The callers use status 2 for a bad option value, 3 for faulty data or script files, and 1 for a
// folder, platform or output file that cannot be had.
int fail(int status, const std::string& line) {
  std::cerr << "rhythmpads: " << line << '\n';
  return status;
}

}  // namespace

int app_main(int argc, char** argv) {
  Options o;
  // The test is whether a status is present, not what it is, so a status of 0 ends the program
  // here as well.
  if (const auto status = parse_command_line(argc, argv, o)) return *status;

  const std::filesystem::path data_dir =
      o.data_dir.empty() ? default_data_dir() : std::filesystem::path(o.data_dir);
  const auto screens = all_screens();
  if (!o.start_screen.empty() &&
      std::find(screens.begin(), screens.end(), o.start_screen) == screens.end()) {
    return fail(2, "--start-screen: no screen named \"" + o.start_screen + "\"");
  }

  std::optional<LocalDate> today;
  if (o.today) {
    today = parse_date(*o.today);
    if (!today) return fail(2, "--today: \"" + *o.today + "\" is not a date YYYY-MM-DD");
  }
  // Headless runs and window runs start from different defaults; an --ads value replaces either
  // one.
  LoadBehaviour ad_behaviour = o.headless ? LoadBehaviour{} : LoadBehaviour::window_default();
  if (o.ads_mode) {
    const auto parsed = LoadBehaviour::parse(*o.ads_mode);
    if (!parsed) return fail(2, "--ads: \"" + *o.ads_mode + "\" is not loaded, never or after:N");
    ad_behaviour = *parsed;
  }

  std::string storage_dir = o.storage_dir;
  if (storage_dir.empty()) {
    std::string problem;
    // An empty result means failure, with the reason in problem. The user folder is asked for only
    // when the options name no storage folder.
    storage_dir = user_folder(&problem);
    if (storage_dir.empty()) return fail(1, "no storage folder: " + problem);
  }

  // Data, object types and layouts: all checked before any window opens.
  std::unique_ptr<AppData> data;
  // Declared outside the try because the rest of the function uses them. Locals are destroyed in
  // reverse order, so the game and the world go before the layouts, types and data they refer to.
  TypeRegistry types;
  LayoutSet layouts;
  SharedState state;
  std::unique_ptr<World> world;
  std::unique_ptr<Game> game;
  std::unique_ptr<InputScript> script;
  std::unique_ptr<ScriptedHttpClient> scripted_http;
  try {
    data = std::make_unique<AppData>(load_data(data_dir, o));
    // The world is given the layouts while they are empty; load_layouts fills the same object
    // below, once the types it checks against are registered.
    world = std::make_unique<World>(types, data->sprites, layouts);
    // Services stay empty for now. The handlers are tied to this Game, so it must stay the same
    // object when its services are filled in later.
    game = std::make_unique<Game>(Game{*world, state, Services{}, data->settings, data->catalogue,
                                       data->sounds, data->links});
    register_all_types(types, *game);
    layouts = load_layouts(data_dir, screens, types, data->sprites, data->catalogue);
    if (!o.input_file.empty())
      script = std::make_unique<InputScript>(InputScript::load(o.input_file));
    if (!o.http_replies.empty()) {
      std::string problem;
      scripted_http = ScriptedHttpClient::load(o.http_replies, &problem);
      // Turned into a DataError so that a bad reply script ends with the same status as bad data.
      if (!scripted_http) throw DataError(problem);
    }
  } catch (const DataError& e) {
    return fail(3, e.what());
  }

  // The plain pointer is taken before the move below empties scripted_http. It lets the frame
  // callback still reach the client after ownership has passed to the platform inputs.
  ScriptedHttpClient* scripted = scripted_http.get();
  PlatformInputs inputs{o,
                        data_dir.string(),
                        storage_dir,
                        data->sprites,
                        data->fonts,
                        data->sounds,
                        data->links,
                        data->settings,
                        script.get(),
                        std::move(scripted_http),
                        {},
                        today,
                        ad_behaviour};
  // Without a reply script the callback stays empty. With one, the client is told each frame
  // number the callback receives.
  if (scripted != nullptr)
    inputs.scripted_http_frame = [scripted](long f) { scripted->begin_frame(f); };
  std::string problem;
  // Everything that can be checked without a platform has passed by now, so a typing mistake or a
  // faulty file is reported before a window opens.
  auto platform = make_platform(std::move(inputs), &problem);
  if (!platform) return fail(1, problem);

  std::unique_ptr<WavRecorder> wav;
  if (!o.audio_out.empty()) {
    // Both output files are opened before the loop, so a path that cannot be written ends the run
    // at once and not after the frames have played.
    wav = WavRecorder::create(o.audio_out, problem);
    if (!wav) return fail(1, "--audio-out: " + problem);
  }
  std::unique_ptr<TraceWriter> trace;
  if (!o.trace_file.empty()) {
    trace = std::make_unique<TraceWriter>(o.trace_file);
    if (!trace->ok()) return fail(1, "--trace: cannot write " + o.trace_file);
  }

  // Made without a trace as well, because the loop takes a reference to it.
  CallLog calls(trace != nullptr);
  std::unique_ptr<Tracing> tracing;
  // A reference, not a copy: assigning to it changes the Game that the handlers already hold.
  Services& services = game->services;
  if (trace) {
    tracing = std::make_unique<Tracing>(*platform, calls);
    // The values are matched by position, so this list and the one in the other branch must both
    // follow the member order of Services. The clock is the platform's own in both.
    services = {&tracing->mixer,  &tracing->http,   &tracing->settings,  platform->clock.get(),
                &tracing->dialog, &tracing->device, &tracing->debug_log, &tracing->ads};
    world->set_observer(&tracing->world);
  } else {
    services = {platform->mixer.get(), platform->http.get(),   platform->settings.get(),
                platform->clock.get(), platform->dialog.get(), platform->device.get(),
                platform->log.get(),   platform->ads.get()};
  }
  game->display_height = platform->display_height;
  // The user's recordings are added to the loaded sheets before the first frame. This passes the
  // platform's log and not the wrapper, so what it logs does not go through the trace.
  note_user_recordings(data->rhythm_sheets, data->sounds, recording_folders(storage_dir).front(),
                       *platform->log);
  game->rhythm_sheets = &data->rhythm_sheets;
  world->set_renderer(platform->renderer.get());

  LoopSettings loop_settings{o.frames, o.screenshots, o.headless};
  const Catalogue& catalogue = data->catalogue;
  // The callbacks capture wav, layouts and catalogue by reference. These are declared before the
  // loop and so are destroyed after it. Without --audio-out the loop gets an empty function in
  // place of the recorder.
  FrameLoop loop(
      *world, state, *platform, services, calls, trace.get(),
      wav ? std::function<void(const std::int16_t*, int)>(
                [&wav](const std::int16_t* s, int n) { wav->append(s, n); })
          : nullptr,
      [&layouts, &catalogue](const std::string& screen) {
        return sounds_of_screen(layouts, catalogue, screen);
      },
      loop_settings);

  std::string first = kLaunchScreen;
  if (!o.start_screen.empty()) {
    // A named screen is entered directly, so the state is set by hand. With adverts at 2, eight
    // calls of advert_tick bring it to the threshold of 10 and the ninth turns to the ad service.
    first = o.start_screen;
    state.music = 0.5;  // the launch values, without the launch steps
    state.adverts = 2;
  }
  loop.start(first);
  // What the loop returns becomes the exit status of the program.
  return loop.run();
}

}  // namespace rp
