/*
 * Assembles the backends of one run. A headless run gets an offscreen renderer, scripted input and
 * loopback sound; any other gets a window with its input, frame pacing and a sound device. The
 * order matters: the log precedes what writes to it, and the device and renderer precede the
 * overlays, which use both. Without a renderer, display session or HTTPS client the result is
 * null, but without sound the run goes on silently.
 */
#include "app/platform_setup.h"

#include <iostream>

#include "app/data_paths.h"
#include "app/overlay_setup.h"
#include "platform/curl/curl_http_client.h"
#include "platform/dialog/text_measure.h"
#include "platform/ini/ini_settings_store.h"
#include "platform/openal/null_mixer.h"
#include "platform/openal/openal_mixer.h"
#include "platform/sdl/frame_pacer.h"
#include "platform/sdl/sdl_device.h"
#include "platform/sdl/sdl_renderer.h"
#include "platform/sdl/sdl_session.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sdl/window_input.h"
#include "platform/system_clock.h"

namespace rp {

namespace {

// Headless runs open nothing outside the process.
class HeadlessDevice final : public Device {
 public:
  void power_saving_off() override {}
  void open_url(const std::string&) override {}
};

// Holds what the bundle's interfaces point into and must live as long.
struct Keepalive {
  // Destroyed in reverse order: the pacer goes before the window input it was made from, and the
  // session goes last.
  std::unique_ptr<SdlSession> session;
  std::unique_ptr<SdlWindowInput> window_input;
  std::unique_ptr<FramePacer> pacer;
};

}  // namespace

// On failure returns null and puts the reason in `error`, which must not be null. `in` is taken by
// value because parts of it are moved into the bundle.
std::unique_ptr<PlatformBundle> make_platform(PlatformInputs in, std::string* error) {
  auto bundle = std::make_unique<PlatformBundle>();
  const Options& o = in.options;
  auto keep = std::make_shared<Keepalive>();

  bundle->clock = std::make_shared<SystemClock>(in.today);

  // Debug log and device.
  bundle->log = std::make_shared<SdlDebugLog>();
  bundle->backend_log = std::make_shared<DebugLogRelay>(*bundle->log);
  if (o.headless) {
    bundle->device = std::make_shared<HeadlessDevice>();
  } else {
    bundle->device = std::make_shared<SdlDevice>();
  }

  // Drawing and input.
  RendererOptions renderer_options;
  renderer_options.data_dir = in.data_dir;
  std::string problem;
  // Keeps the concrete renderer of either branch at hand for the text measuring set up further
  // down.
  std::shared_ptr<SdlRenderer> renderer_for_text;
  if (o.headless) {
    std::shared_ptr<SdlRenderer> renderer =
        make_headless_renderer(in.sprites, in.fonts, std::move(renderer_options), &problem);
    if (!renderer) {
      *error = "cannot draw: " + problem;
      return nullptr;
    }
    bundle->renderer = renderer;
    renderer_for_text = renderer;
    // Only the pointer is captured, so the caller's script must outlive the bundle. Null means a
    // run without input.
    const InputScript* script = in.script;
    bundle->poll_input = [script](long frame) {
      OutsideEvents out;
      if (script == nullptr) return out;
      for (const ScriptedEvent& e : script->events_for(frame)) {
        switch (e.kind) {
          case ScriptedEvent::Kind::kPointer:
            out.pointer.push_back(e.pointer);
            break;
          case ScriptedEvent::Kind::kCloseDialog:
            // A flag, not a count: two close-dialog lines for one frame close it once.
            out.close_dialog = true;
            break;
          case ScriptedEvent::Kind::kCloseAd:
            out.close_ad = true;
            break;
        }
      }
      return out;
    };
  } else {
    keep->session = SdlSession::open(true, &problem);
    if (!keep->session) {
      *error = "cannot start the display: " + problem;
      return nullptr;
    }
    WindowOptions window;
    // A name that yields no choice falls back to automatic selection.
    window.renderer = parse_renderer_choice(o.renderer).value_or(RendererChoice::kAuto);
    std::shared_ptr<SdlRenderer> renderer =
        make_window_renderer(in.sprites, in.fonts, std::move(renderer_options), window, &problem);
    if (!renderer) {
      *error = "cannot open a window: " + problem;
      return nullptr;
    }
    bundle->log->line("renderer: " + renderer->description());
    bundle->renderer = renderer;
    renderer_for_text = renderer;
    keep->window_input = std::make_unique<SdlWindowInput>(renderer->window());
    // Borrowed by the closures below; the object itself belongs to `keep`, which the bundle holds
    // from the end of this function.
    SdlWindowInput* input = keep->window_input.get();
    bundle->poll_input = [input](long) {
      OutsideEvents out;
      for (const WindowPointerEvent& e : input->poll()) {
        using K = WindowPointerEvent::Kind;
        // Quitting travels as a flag, and the events after it in the same poll are still
        // collected.
        if (e.kind == K::kQuit) {
          out.quit = true;
          continue;
        }
        // Whatever is neither a press nor a release counts as a move.
        const auto kind = e.kind == K::kDown ? PointerEvent::Kind::kDown
                          : e.kind == K::kUp ? PointerEvent::Kind::kUp
                                             : PointerEvent::Kind::kMove;
        out.pointer.push_back({kind, e.x, e.y});
      }
      return out;
    };
    keep->pacer = std::make_unique<FramePacer>(*input);
    FramePacer* pacer = keep->pacer.get();
    bundle->pace = [pacer](double fps) { pacer->wait(fps); };
  }

  // Audio.
  SoundBankConfig sound_config;
  sound_config.names = in.sounds.names();
  sound_config.folders = recording_folders(in.storage_dir);
  // Enough for most of a screen's loops; the rest decode when pressed.
  sound_config.memory_budget_bytes = std::size_t{32} << 20;
  // Loopback mixes only when asked, which lets a headless run draw one block per frame; a real
  // device plays at its own pace.
  std::shared_ptr<OpenAlMixer> mixer =
      o.headless ? OpenAlMixer::open_loopback(sound_config, *bundle->backend_log)
                 : OpenAlMixer::open_device(sound_config, *bundle->backend_log);
  if (mixer) {
    bundle->mixer = mixer;
    // The closure shares ownership of the mixer, so it can be called as long as it exists.
    bundle->preload = [mixer](const std::vector<int>& sounds) { mixer->preload(sounds); };
    if (o.headless) {
      bundle->render_audio = [mixer](std::int16_t* out, int frames) { mixer->render(out, frames); };
    }
  } else {
    // No mixer is not an error. A headless run must still fill its block, so zeros are written in
    // place of the mix.
    bundle->mixer = std::make_shared<NullMixer>();
    if (o.headless) {
      bundle->render_audio = [](std::int16_t* out, int frames) {
        // One 16-bit sample per frame: a block of 800 frames sets 800 values.
        std::fill(out, out + frames, std::int16_t{0});
      };
    }
  }

  // Network.
  if (in.scripted_http) {
    // Scripted replies replace the network entirely, so no HTTPS client is created. The move
    // leaves `in.scripted_http` empty.
    bundle->http = std::shared_ptr<HttpClient>(std::move(in.scripted_http));
  } else {
    CurlHttpConfig http_config;
    http_config.extra_ca_file = o.ca_file;
    std::shared_ptr<CurlHttpClient> http = CurlHttpClient::create(http_config, &problem);
    if (!http) {
      *error = "cannot set up HTTPS: " + problem;
      return nullptr;
    }
    bundle->http = http;
  }

  // Settings file, dialog and adverts.
  bundle->settings = std::make_shared<IniSettingsStore>(in.storage_dir);
  // Captured raw by the measuring function below; the bundle's renderer pointer keeps the object
  // alive.
  SdlRenderer* measure_with = renderer_for_text.get();
  add_overlays(
      *bundle, in.sprites,
      [measure_with](std::string_view text, const TextStyle& style) {
        int w = 0;
        int h = 0;
        // Only the width is used. When the renderer cannot measure the text, an estimate takes its
        // place, so the dialog still gets a width to lay out with.
        return measure_with->measure_text(text, style, &w, &h) ? static_cast<double>(w)
                                                               : estimate_text_width(text, style);
      },
      in.links, in.settings.store_address, in.ad_behaviour);

  // Copied out because `in` ends with this call while the closure below lives on.
  auto scripted_frame = in.scripted_http_frame;
  bundle->keepalive = keep;
  bundle->begin_frame = [mixer, scripted_frame](long frame) {
    // The mixer is null when the silent one took its place, hence the test.
    if (mixer) mixer->pump();
    if (scripted_frame) scripted_frame(frame);
  };
  return bundle;
}

}  // namespace rp
