// The app in a browser page: the same app core on the web backends. The page
// calls rp_web_frame() from its animation callback, once per frame of app
// time.

#include <emscripten/emscripten.h>

#include <memory>
#include <string>

#include "app/announcement.h"
#include "app/app_core.h"
#include "app/overlay_setup.h"
#include "app/platform_bundle.h"
#include "app/trace_writer.h"
#include "data/data_error.h"
#include "launch/availability_gate.h"
#include "platform/system_clock.h"
#include "platform/web/browser_device.h"
#include "platform/web/canvas_renderer.h"
#include "platform/web/fetch_http_client.h"
#include "platform/web/local_storage_settings.h"
#include "platform/web/page_bindings.h"
#include "platform/web/page_input.h"
#include "platform/web/page_query.h"
#include "platform/web/web_audio_mixer.h"
#include "platform/web/web_recording_store.h"

namespace rp {
namespace {

// The data files, packed into the page's virtual file system by the build.
constexpr const char* kDataDir = "/data";

struct WebApp {
  std::unique_ptr<AppCore> core;
  std::unique_ptr<PlatformBundle> platform;
  std::unique_ptr<TraceWriter> trace;
  FrameLoop* loop = nullptr;
  bool ended = false;
  std::string announced;
};

WebApp& app() {
  static WebApp the_app;
  return the_app;
}

// The page's options are query parameters, so a problem names them without
// the command line's dashes ("today: ..." rather than "--today: ...").
void fail(std::string line) {
  if (line.rfind("--", 0) == 0) line.erase(0, 2);
  const std::string text = "rhythmpads: " + line;
  rp_page_fail(text.data(), static_cast<int>(text.size()));
}

std::unique_ptr<PlatformBundle> make_web_platform(const AppData& data, const RunChoices& choices,
                                                  const std::string& origin) {
  auto bundle = std::make_unique<PlatformBundle>();
  bundle->clock = std::make_shared<SystemClock>(choices.today);
  bundle->log = std::make_shared<ConsoleLog>();
  bundle->device = std::make_shared<BrowserDevice>();

  std::string problem;
  auto renderer = std::make_shared<CanvasRenderer>(data.sprites, data.fonts, kDataDir, &problem);
  if (!problem.empty()) bundle->log->line(problem);
  bundle->renderer = renderer;

  auto mixer = std::make_shared<WebAudioMixer>(data.sounds.names());
  bundle->mixer = mixer;
  bundle->preload = [](const std::vector<int>& sounds) { WebAudioMixer::preload(sounds); };
  std::vector<int> rhythms;
  for (const PadRow& row : data.catalogue.rows()) rhythms.push_back(row.sound);
  std::vector<int> others;
  if (const int click = data.sounds.find("klick_crash"); click >= 0) others.push_back(click);
  bundle->recordings = std::make_shared<WebRecordingStore>(rhythms, others);
  bundle->begin_frame = [mixer](long frame) {
    mixer->pump();
    // The whole set of recordings downloads once the launch no longer needs
    // the link: the gate has decided by then.
    if (frame == kDecisionFrames + 1) WebRecordingStore::begin();
  };

  FetchOptions fetch;
  fetch.allowed_origin = origin;
  bundle->http = std::make_shared<FetchHttpClient>(fetch);
  bundle->settings = std::make_shared<LocalStorageSettings>();

  add_overlays(
      *bundle, data.sprites,
      [renderer](std::string_view text, const TextStyle& style) {
        return renderer->measure_text(text, style);
      },
      data.links, data.settings.store_address, choices.ad_behaviour);
  bundle->poll_input = [](long) {
    OutsideEvents out;
    out.pointer = take_page_pointer();
    return out;
  };
  return bundle;
}

// The live region follows the screen and what plays; it is told only of a
// change, so that a screen reader is not interrupted every frame.
void announce_changes(WebApp& web) {
  World& world = web.core->world();
  std::string text = announcement(world.layout().title, web.core->readout().view());
  if (text == web.announced) return;
  web.announced = std::move(text);
  rp_page_announce(web.announced.data(), static_cast<int>(web.announced.size()));
}

}  // namespace
}  // namespace rp

extern "C" {

// One frame of app time. 0 once the app has ended (and the page shows so).
EMSCRIPTEN_KEEPALIVE int rp_web_frame() {
  rp::WebApp& web = rp::app();
  if (web.loop == nullptr || web.ended) return 0;
  web.core->world().set_display_view_height(rp_canvas_view_height());
  const bool going = web.loop->step();
  rp::announce_changes(web);
  if (!going) {
    web.ended = true;
    rp_page_ended();
    return 0;
  }
  return 1;
}

// Every sprite and font has loaded: frames may run.
EMSCRIPTEN_KEEPALIVE int rp_web_ready() { return rp::CanvasRenderer::loaded() ? 1 : 0; }
}

int main() {
  using namespace rp;
  WebApp& web = app();
  Options o = options_from_page();
  RunChoices choices;
  if (const auto problem = check_run_options(o, LoadBehaviour::window_default(), &choices)) {
    fail(*problem);
    return 0;
  }
  const std::string origin = page_origin();
  try {
    web.core = std::make_unique<AppCore>(kDataDir, o, AddressRules{origin});
  } catch (const DataError& e) {
    fail(e.what());
    return 0;
  }
  web.platform = make_web_platform(web.core->data(), choices, origin);
  if (!o.trace_file.empty()) {
    web.trace = std::make_unique<TraceWriter>([](const std::string& line) {
      rp_page_trace(line.data(), static_cast<int>(line.size()));
      return true;
    });
  }
  web.loop = &web.core->attach(*web.platform, web.trace.get(), LoopSettings{});
  web.core->start(o.start_screen);
  rp_page_started();
  return 0;
}
