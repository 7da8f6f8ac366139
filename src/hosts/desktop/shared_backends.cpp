/*
 * Fills a bundle with the backends that both desktop hosts use, and carries out the frame hooks on
 * top of them. start_bundle() makes the clock and the logs first, since opening the audio needs
 * the backend log; add_shared_backends() then adds audio, synthesizer, network, stores and
 * overlays. Bundle and hooks share one mixer; when no audio could start, the hooks hold null and
 * the bundle a NullMixer. Frame times, when asked for, are noted by the hooks on the frame thread
 * and by the synthesizer's callback.
 */
#include "hosts/desktop/shared_backends.h"

#include "hosts/desktop/data_paths.h"
#include "hosts/desktop/screenshot_file.h"
#include "hosts/desktop/user_recordings_synth.h"
#include "overlays/dialog/text_measure.h"
#include "platform/curl/curl_http_client.h"
#include "platform/ini/ini_settings_store.h"
#include "platform/ini/practice_file_store.h"
#include "platform/openal/user_recording_folder.h"
#include "platform/sdl/sdl_device.h"
#include "platform/synth_worker/worker_loop_synth.h"
#include "ports/null_mixer.h"
#include "ports/system_clock.h"

namespace rp {

void DesktopHooks::begin_frame(long frame) {
  // Noted first, so that the pump and the scripted replies count as part of the frame's time.
  if (frame_times != nullptr) frame_times->began(frame);
  if (mixer) mixer->pump();
  if (scripted_http_frame) scripted_http_frame(frame);
}

void DesktopHooks::presented() {
  // `renderer` needs no check of its own here: add_shared_backends() sets it along with
  // `frame_times`.
  if (frame_times != nullptr) frame_times->presented(renderer->frames_drawn());
}

void DesktopHooks::pace(double fps) {
  if (frame_times != nullptr) frame_times->done();
  // The wait stands between the two notes, so that idle time is not counted as the frame's own. No
  // slot comes back from a run paced from outside, and then none is noted.
  const auto slot = wait_for_next(fps);
  if (frame_times != nullptr && slot) frame_times->next_slot(*slot);
}

void DesktopHooks::preload(const std::vector<int>& sounds) {
  if (mixer) mixer->preload(sounds);
}

bool DesktopHooks::save_screenshot(Renderer& renderer, const std::string& file,
                                   std::string* problem) {
  return save_screenshot_file(renderer, file, problem);
}

std::unique_ptr<PlatformBundle> start_bundle(const PlatformInputs& in) {
  auto bundle = std::make_unique<PlatformBundle>();
  bundle->clock = std::make_shared<SystemClock>(in.today);
  bundle->log = std::make_shared<SdlDebugLog>();
  // Built on the log of the line above, so that one must exist first.
  bundle->backend_log = std::make_shared<DebugLogRelay>(*bundle->log);
  return bundle;
}

namespace {

void add_audio(PlatformBundle& bundle, DesktopHooks& hooks, const PlatformInputs& in,
               AudioOutput audio) {
  const SoundBankConfig sound_config{
      .names = in.sounds.names(),
      .folders = recording_folders(in.storage_dir),
      // Enough for most of a screen's loops (each held twice: in its buffer,
      // and as samples to play cycle by cycle); the rest decode when pressed.
      .memory_budget_bytes = std::size_t{64} << 20,
  };
  hooks.mixer = audio == AudioOutput::kLoopback
                    ? OpenAlMixer::open_loopback(sound_config, *bundle.backend_log)
                    : OpenAlMixer::open_device(sound_config, *bundle.backend_log);
  if (hooks.mixer) {
    bundle.mixer = hooks.mixer;
    // Asked as a loop starts, so that nothing of the user's is read at start.
    bundle.user_recordings = std::make_shared<UserRecordingFolder>(
        hooks.mixer->bank(), user_recording_folder(in.storage_dir));
  } else {
    // Missing audio does not fail the start. The app gets a mixer all the same, while
    // `hooks.mixer` stays null, which the hooks test before each use.
    bundle.mixer = std::make_shared<NullMixer>();
  }
}

// Practice renders on a worker thread; a headless run waits for each, so
// that it stays the same run after run.
void add_synth(PlatformBundle& bundle, const PlatformInputs& in, AudioOutput audio) {
  const auto delivery = audio == AudioOutput::kLoopback ? WorkerLoopSynth::Delivery::kWait
                                                        : WorkerLoopSynth::Delivery::kWhenDone;
  WorkerLoopSynth::RenderTimes times;
  if (FrameTimes* frame_times = in.frame_times; frame_times != nullptr) {
    // The callback holds the bare pointer and runs on the worker thread, so the FrameTimes must
    // outlive the synthesizer. Without frame times `times` stays empty.
    times = [frame_times](auto start, auto end) { frame_times->rendered(start, end); };
  }
  bundle.loop_synth = std::make_shared<UserRecordingsSynth>(
      WorkerLoopSynth::from_data_folder(in.data_dir, delivery, std::move(times)),
      user_recording_folder(in.storage_dir));
}

bool add_network(PlatformBundle& bundle, PlatformInputs& in, std::string* error) {
  // Scripted replies take the place of the network, and no Curl client is made. The client is
  // moved out of `in`, so this can be done once for a given `in`.
  if (in.scripted_http) {
    bundle.http = std::shared_ptr<HttpClient>(std::move(in.scripted_http));
    return true;
  }
  std::string problem;
  std::shared_ptr<CurlHttpClient> http =
      CurlHttpClient::create(CurlHttpConfig{.extra_ca_file = in.options.ca_file}, &problem);
  if (!http) {
    *error = "cannot set up HTTPS: " + problem;
    return false;
  }
  bundle.http = http;
  return true;
}

}  // namespace

bool add_shared_backends(PlatformBundle& bundle, DesktopHooks& hooks, PlatformInputs& in,
                         AudioOutput audio, SdlRenderer& text, std::string* error) {
  add_audio(bundle, hooks, in, audio);
  add_synth(bundle, in, audio);
  // The one step here whose failure is reported. The bundle is then half filled, and both hosts
  // drop it and return null.
  if (!add_network(bundle, in, error)) return false;
  bundle.settings = std::make_shared<IniSettingsStore>(in.storage_dir);
  bundle.practice_store = std::make_shared<PracticeFileStore>(in.storage_dir);
  // The measuring function below keeps this pointer, so the renderer must live as long as the
  // overlays; both hosts put it into the bundle beforehand.
  SdlRenderer* measure_with = &text;
  add_overlays(
      bundle, in.sprites,
      [measure_with](std::string_view line, const TextStyle& style) {
        int w = 0;
        int h = 0;
        // A failed measurement falls back on the estimate rather than on whatever `w` holds.
        return measure_with->measure_text(line, style, &w, &h) ? static_cast<double>(w)
                                                               : estimate_text_width(line, style);
      },
      in.links, in.settings.store_address, in.ad_behaviour);
  hooks.scripted_http_frame = std::move(in.scripted_http_frame);
  hooks.frame_times = in.frame_times;
  hooks.renderer = &text;
  return true;
}

}  // namespace rp
