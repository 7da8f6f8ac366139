// The app in a browser page: the same app core on the web backends. The page
// calls rp_web_frame() from its animation callback, once per frame of app
// time.

#include <emscripten/emscripten.h>

#include <memory>
#include <optional>
#include <string>

#include "app/announcement.h"
#include "app/announcement_pacer.h"
#include "app/app_core.h"
#include "app/platform_bundle.h"
#include "app/trace_writer.h"
#include "data/data_error.h"
#include "hosts/web/page_query.h"
#include "hosts/web/web_platform.h"
#include "platform/web/canvas_renderer.h"
#include "platform/web/media_session.h"
#include "platform/web/page_bindings.h"

namespace rp {
namespace {

struct WebApp {
  std::unique_ptr<AppCore> core;
  std::unique_ptr<PlatformBundle> platform;
  std::unique_ptr<TraceWriter> trace;
  std::unique_ptr<MediaSession> media;
  FrameLoop* loop = nullptr;
  bool ended = false;
  // At most one update of the live region per 500 ms (30 frames).
  AnnouncementPacer announcements{30};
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

// The live region follows the screen and what plays; it is told only of a
// change that has settled, so that a screen reader is not interrupted.
void announce_changes(WebApp& web) {
  World& world = web.core->world();
  const Readout& readout = web.core->readout();
  const bool settling = world.pointer().held || readout.waiting();
  const auto said =
      web.announcements.next(world.frame(), announcement(world.layout().title, readout.view()),
                             readout.shown_loop(), settling);
  if (said) rp_page_announce(said->data(), static_cast<int>(said->size()));
}

// A lock screen names what plays as the readout strip does, with the
// screen's region as its artist.
void show_now_playing(WebApp& web) {
  const std::optional<ReadoutView>& view = web.core->readout().view();
  web.media->show(view ? view->name : std::string(), web.core->world().layout().title,
                  view.has_value());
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
  rp::show_now_playing(web);
  if (!going) {
    web.ended = true;
    rp_page_ended();
    return 0;
  }
  return 1;
}

// Whether the loop that sounds is still to change by itself (the speed
// trainer climbing, a render to go over): a hidden page then keeps running
// frames from a timer, which only the practice player's ticks need.
EMSCRIPTEN_KEEPALIVE int rp_web_changes_ahead() {
  const rp::WebApp& web = rp::app();
  if (web.loop == nullptr || web.ended) return 0;
  const rp::PracticePlayer* player = web.core->practice().player();
  return player != nullptr && player->changes_ahead() ? 1 : 0;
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
    web.core = std::make_unique<AppCore>(kWebDataDir, o, AddressRules{.own_origin = origin});
  } catch (const DataError& e) {
    fail(e.what());
    return 0;
  }
  web.media = std::make_unique<MediaSession>();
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
